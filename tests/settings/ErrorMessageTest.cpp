/*
 * Checks the German message texts of the settings layer. ErrorMessageText joins a fixed heading,
 * the description, the error number and the location into four lines separated by CR LF.
 * InputReasonText turns a field's label, its text and an error number into one plain sentence.
 * FileErrorReason gives German words for common errno values and the C library's own words for any
 * other value. Each table row becomes one parameterized test, named by a lambda from the row's
 * fields.
 */
#include <cerrno>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"

#include "TableRows.hpp"

namespace Settings {
namespace {

struct MessageCase {
    // May be zero or negative; it is written after "Errornummer:" as a plain decimal, so -5 gives
    // "Errornummer:-5".
    int number;
    const char* description;
    const char* location;
    const char* text;
};

// Prints only number and location, which are enough to tell the rows apart.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.number << " " << c.location;
}

class ErrorMessageTable : public testing::TestWithParam<MessageCase> {};

// An empty description or location still leaves its line in place, so the text always has the
// heading, the description line, the number line and the "in: " line.
TEST_P(ErrorMessageTable, FourLinesJoinedByCrLf) {
    const auto& c = GetParam();
    EXPECT_EQ(ErrorMessageText(c.number, c.description, c.location), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Published, ErrorMessageTable,
    testing::Values(
        MessageCase{
            13, "Typen unverträglich", "Tov",
            "Folgender Fehler erfolgte:\r\nTypen unverträglich\r\n Errornummer:13\r\nin: Tov"},
        MessageCase{0, "", "ini", "Folgender Fehler erfolgte:\r\n\r\n Errornummer:0\r\nin: ini"},
        MessageCase{-5, "x", "Tov",
                    "Folgender Fehler erfolgte:\r\nx\r\n Errornummer:-5\r\nin: Tov"},
        MessageCase{6, "Überlauf", "",
                    "Folgender Fehler erfolgte:\r\nÜberlauf\r\n Errornummer:6\r\nin: "}),
    [](const auto& info) {
        // Copied into a std::string so that emptiness can be tested. GoogleTest needs a nonempty
        // name part, so an empty location is named "Nothing".
        const std::string location = info.param.location;
        return Testing::NameOfNumber(info.param.number) + "In" +
               (location.empty() ? "Nothing" : Testing::NameOfText(location));
    });

struct ReasonCase {
    const char* name;
    // The field's label, placed before the colon of the resulting line.
    const char* input;
    const char* text;
    // Numbers 13 and 6 choose fixed wordings: "ist keine Zahl", "ist zu groß", or "Das Feld ist
    // leer." when the text holds only blanks. Any other number, such as 1005, takes the
    // description and adds a full stop.
    int number;
    const char* description;
    const char* line;
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

class InputReasonTable : public testing::TestWithParam<ReasonCase> {};

TEST_P(InputReasonTable, NamesTheInputAndTheReasonPlainly) {
    const auto& c = GetParam();
    EXPECT_EQ(InputReasonText(c.input, c.text, c.number, c.description), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, InputReasonTable,
    testing::Values(
        ReasonCase{"NotANumber", "Z-GK", "28,59 m", 13, "Typen unverträglich",
                   "Z-GK: „28,59 m“ ist keine Zahl."},
        ReasonCase{"Empty", "Y-GK", "", 13, "Typen unverträglich", "Y-GK: Das Feld ist leer."},
        ReasonCase{"BlanksOnly", "dx", "  ", 13, "Typen unverträglich", "dx: Das Feld ist leer."},
        ReasonCase{"TooLarge", "X-GK", "1E999", 6, "Überlauf", "X-GK: „1E999“ ist zu groß."},
        ReasonCase{"AnyOtherTakesTheDescription", "Breite", "91", 1005,
                   "Die Breite liegt nicht zwischen -90° und 90° (91°)",
                   "Breite: Die Breite liegt nicht zwischen -90° und 90° (91°)."}),
    [](const auto& info) { return std::string(info.param.name); });

// Platform::NotARegularFile is a number of the program's own, used beside the errno values, and
// FileErrorReason has German words for it too.
TEST(FileErrorReason, UsualErrorsInGermanTheRestAsTheSystemSaysIt) {
    // clang-format off
    const std::pair<int, const char*> german[] = {
        {EACCES,                    "Zugriff verweigert"},
        {EROFS,                     "Dateisystem nur lesbar"},
        {ENOSPC,                    "Kein Platz mehr auf dem Datenträger"},
        {ENOENT,                    "Datei oder Ordner nicht vorhanden"},
        {Platform::NotARegularFile, "Keine gewöhnliche Datei"},
    };
    // clang-format on
    for (const auto& [error, text] : german) EXPECT_EQ(FileErrorReason(error), text) << error;
    // Any other number in the C library's own words, here those of the "C" locale that the
    // tests run in: glibc's and those of Wine's C runtime (where the Windows build's tests
    // run) are the same for this one.
    EXPECT_EQ(FileErrorReason(EBUSY), "Device or resource busy");
}

}  // namespace
}  // namespace Settings
