// The progress bar on the message channel: drawn and taken away with carriage returns and
// blanks only, since the Windows console prints escape sequences as they are.

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "TableRows.hpp"
#include "TempFolder.hpp"

#include "convert/Progress.hpp"
#include "platform/Files.hpp"

namespace Convert {
namespace {

// What a Messages writes on its channel, collected in a file.
class Channel : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(Platform::CreateNewFile(path_, 0600, options_.messageFd), 0);
        options_.progress = true;
        options_.programName = "korvan-convert";
    }
    std::string Written() {
        Platform::CloseFile(options_.messageFd);
        options_.messageFd = -1;
        return Testing::ReadBytes(path_);
    }
    void TearDown() override {
        if (options_.messageFd >= 0) Platform::CloseFile(options_.messageFd);
    }

    Testing::TempFolder folder_;
    std::string path_ = folder_.File("messages");
    StreamOptions options_;
};

// The bar of 100 points out of 400 bytes: a quarter of the 30 places, then the rate, whose
// figure depends on the clock.
constexpr std::string_view kQuarterBar = "\r[#######.......................] 25 %  100 Punkte  ";

// The summary of a run that got through with `points` converted.
StreamSummary Done(std::uint64_t points) {
    StreamSummary summary;
    summary.lines = points;
    summary.points = points;
    return summary;
}

TEST_F(Channel, AFailureTakesTheBarAwayWithBlanksBeforeItsLine) {
    Messages messages(options_, 400);
    messages.Advance(100, 100);
    LineFailure failure{3, "Fehler 13: Typen unverträglich"};
    messages.Failure("punkte.txt", failure);
    StreamSummary summary = Done(100);
    summary.fatal = "Schreiben fehlgeschlagen";  // no closing line; nothing left to clear
    messages.Finish(summary);
    const std::string text = Written();

    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    ASSERT_EQ(text.rfind(kQuarterBar, 0), 0u) << text;
    const std::size_t end = text.find(" Punkte/s") + 9;
    ASSERT_NE(end, std::string::npos + 9) << text;
    const std::string line =
        "korvan-convert: punkte.txt, Zeile 3: Fehler 13: Typen unverträglich\n";
    // The bar without its leading "\r" is as wide as the blanks that cover it.
    EXPECT_EQ(text.substr(end), '\r' + std::string(end - 1, ' ') + '\r' + line);
}

// The console must not just go blank where the bar was: a line that stays takes its place.
TEST_F(Channel, FinishPutsTheClosingLineWhereTheBarWas) {
    Messages messages(options_, 400);
    messages.Advance(100, 100);
    messages.Finish(Done(1000000));
    const std::string text = Written();
    const std::size_t end = text.find(" Punkte/s") + 9;
    ASSERT_NE(end, std::string::npos + 9) << text;
    EXPECT_EQ(text.substr(end),
              '\r' + std::string(end - 1, ' ') + '\r' + "1.000.000 Punkte umgerechnet\n");
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

// A run that failed ends with its error, which main writes next: only the bar goes.
TEST_F(Channel, AFailedRunHasNoClosingLine) {
    Messages messages(options_, 400);
    messages.Advance(100, 100);
    StreamSummary summary = Done(100);
    summary.fatal = "Schreiben fehlgeschlagen: Kein Platz mehr auf dem Datenträger";
    messages.Finish(summary);
    const std::string text = Written();
    const std::size_t end = text.find(" Punkte/s") + 9;
    ASSERT_NE(end, std::string::npos + 9) << text;
    EXPECT_EQ(text.substr(end), '\r' + std::string(end - 1, ' ') + '\r');
}

struct CountCase {
    const char* name;
    std::uint64_t points;
    const char* line;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosingLine : public Channel, public testing::WithParamInterface<CountCase> {};

// Also when no bar was drawn (an empty input): the periods group the digits in threes.
TEST_P(ClosingLine, CountsThePointsAsGermanWritesThem) {
    Messages messages(options_, 0);
    messages.Finish(Done(GetParam().points));
    EXPECT_EQ(Written(), GetParam().line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, ClosingLine, testing::Values(
    CountCase{"None",        0,                          "0 Punkte umgerechnet\n"},
    CountCase{"One",         1,                          "1 Punkt umgerechnet\n"},
    CountCase{"ThreeDigits", 999,                        "999 Punkte umgerechnet\n"},
    CountCase{"Thousand",    1000,                       "1.000 Punkte umgerechnet\n"},
    CountCase{"FiveDigits",  12345,                      "12.345 Punkte umgerechnet\n"},
    CountCase{"SixDigits",   999999,                     "999.999 Punkte umgerechnet\n"},
    CountCase{"Million",     1000000,                    "1.000.000 Punkte umgerechnet\n"},
    CountCase{"Largest",     18446744073709551615u,      "18.446.744.073.709.551.615 Punkte umgerechnet\n"}),
    Testing::RowName());
// clang-format on

TEST_F(Channel, WithoutTheBarAFailureIsItsLineAlone) {
    options_.progress = false;
    Messages messages(options_, 400);
    messages.Advance(100, 100);
    messages.Failure("-", LineFailure{1, "Zeile zu lang"});
    messages.Finish(Done(1));
    EXPECT_EQ(Written(), "korvan-convert: -, Zeile 1: Zeile zu lang\n");
}

}  // namespace
}  // namespace Convert
