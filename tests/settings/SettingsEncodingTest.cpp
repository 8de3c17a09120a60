// GPS.ini as editors save it: UTF-8 with and without its byte-order mark, Notepad's "Unicode"
// (UTF-16 with a byte-order mark), line ends of the old Macintosh (a CR alone); and files that
// cannot be read as text, which must be named as such rather than give the defaults silently.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/SettingsFile.hpp"

namespace Settings {
namespace {

using Geodesy::ShiftParameterSet;
using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WriteBytes;

// The values of the file below; every one differs from its default.
const ShiftParameterSet InFile{1.5, -2.25, 3.125, 0.5, -0.25, 0.125, 2};
// A comment with umlauts and a character beyond the 16-bit range (a surrogate pair in UTF-16).
const std::u16string Comment = u"; Grüße \U0001D11E";
const std::string CommentUtf8 = "; Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9D\x84\x9E";

std::u16string Keys(std::u16string_view lineEnd) {
    std::u16string text = Comment;
    text += lineEnd;
    for (const std::u16string_view line :
         {u"[GPS]", u"dx=1.5", u"dy=-2.25", u"dz=3.125", u"dm=0.5", u"rotx=-0.25", u"roty=0.125",
          u"rotz=2", u"grid=BETA2007.gsb"}) {
        text += line;
        text += lineEnd;
    }
    return text;
}

// The bytes of UTF-16 code units, in either order, without a byte-order mark.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Text that is ASCII but for the comment, which the callers give as UTF-8.
std::string Utf8Keys(std::string_view lineEnd) {
    std::string text = CommentUtf8;
    text += lineEnd;
    for (const std::string_view line :
         {"[GPS]", "dx=1.5", "dy=-2.25", "dz=3.125", "dm=0.5", "rotx=-0.25", "roty=0.125", "rotz=2",
          "grid=BETA2007.gsb"}) {
        text += line;
        text += lineEnd;
    }
    return text;
}

const std::string LittleMark = "\xFF\xFE";
const std::string BigMark = "\xFE\xFF";
const std::string Utf8Mark = "\xEF\xBB\xBF";

struct EncodingCase {
    const char* name;
    std::string bytes;
    const char* reason;  // nullptr: the file is read; else why it cannot be
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class EncodingTable : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTable, GivesTheFilesValuesOrNamesItUnreadable) {
    const EncodingCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, c.bytes);
    const SettingsFileContent loaded = ReadSettingsFile(path);
    EXPECT_TRUE(loaded.unreadable.empty());
    if (c.reason == nullptr) {
        EXPECT_EQ(loaded.unreadableFile, std::nullopt);
        EXPECT_EQ(loaded.parameters, InFile);
        EXPECT_EQ(loaded.gridName, "BETA2007.gsb");
        return;
    }
    EXPECT_EQ(loaded.parameters, Testing::DefaultParameters);
    EXPECT_EQ(loaded.gridName, "");
    EXPECT_EQ(loaded.unreadableFile, "Die Einstellungsdatei \u201E" + path +
                                         "\u201C kann nicht gelesen werden (" + c.reason +
                                         "); statt ihrer Werte gelten die Vorgabewerte: die sieben "
                                         "Datum-Shift-Parameter, kein Gitter.");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, EncodingTable, testing::Values(
    EncodingCase{"Utf8",                Utf8Keys("\n"),                                   nullptr},
    EncodingCase{"Utf8WithMark",        Utf8Mark + Utf8Keys("\r\n"),                      nullptr},
    EncodingCase{"Utf16LittleEndian",   LittleMark + Utf16Bytes(Keys(u"\r\n"), false),    nullptr},
    EncodingCase{"Utf16BigEndian",      BigMark + Utf16Bytes(Keys(u"\r\n"), true),        nullptr},
    EncodingCase{"Utf16LfNoFinalEnd",   LittleMark + Utf16Bytes(Keys(u"\n").substr(0, Keys(u"\n").size() - 1), false),
                                                                                          nullptr},
    EncodingCase{"CrOnly",              Utf8Keys("\r"),                                   nullptr},
    EncodingCase{"CrOnlyUtf16",         LittleMark + Utf16Bytes(Keys(u"\r"), false),      nullptr},
    EncodingCase{"CrLf",                Utf8Keys("\r\n"),                                 nullptr},
    // Cut off in the middle of a character: an odd number of bytes.
    EncodingCase{"Utf16CutOff",         (LittleMark + Utf16Bytes(Keys(u"\r\n"), false)).substr(0, 51),
                                                                                          "fehlerhaftes UTF-16"},
    // The comment's surrogate pair without its second half (code unit 9).
    EncodingCase{"Utf16LoneSurrogate",  LittleMark + Utf16Bytes(Keys(u"\r\n").erase(9, 1), false),
                                                                                          "fehlerhaftes UTF-16"},
    EncodingCase{"Utf16WithoutMark",    Utf16Bytes(u"[GPS]\r\ndx=1.5\r\n", false),        "UTF-16 ohne Byte-Order-Mark"},
    EncodingCase{"Utf32",               LittleMark + std::string("\0\0[\0\0\0", 6), "UTF-32 wird nicht unterst\u00FCtzt"}),
    Testing::RowName());
// clang-format on

struct SaveCase {
    const char* name;
    std::string before;
    std::string after;  // as saved: UTF-8, the line ends of the file read
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveEncodingTable : public testing::TestWithParam<SaveCase> {};

// The save changes the values alone and writes one encoding and one kind of line end.
TEST_P(SaveEncodingTable, WritesUtf8WithTheLineEndsRead) {
    const SaveCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, c.before);
    ASSERT_EQ(WriteShiftParameters(path, Testing::DefaultParameters, "BETA2016.gsb"), std::nullopt);
    EXPECT_EQ(ReadBytes(path), c.after);
    const SettingsFileContent loaded = ReadSettingsFile(path);
    EXPECT_EQ(loaded.parameters, Testing::DefaultParameters);
    EXPECT_EQ(loaded.gridName, "BETA2016.gsb");
}

// The saved text of Keys() with the default values and the grid BETA2016.gsb.
std::string SavedKeys(std::string_view lineEnd) {
    std::string text = CommentUtf8;
    text += lineEnd;
    for (const std::string_view line :
         {"[GPS]", "dx=591.28", "dy=81.35", "dz=396.39", "dm=9.822", "rotx=-1.477", "roty=0.0736",
          "rotz=1.458", "grid=BETA2016.gsb"}) {
        text += line;
        text += lineEnd;
    }
    return text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, SaveEncodingTable, testing::Values(
    SaveCase{"Utf16LittleEndian",  LittleMark + Utf16Bytes(Keys(u"\r\n"), false), Utf8Mark + SavedKeys("\r\n")},
    SaveCase{"Utf16BigEndian",     BigMark + Utf16Bytes(Keys(u"\n"), true),       Utf8Mark + SavedKeys("\n")},
    SaveCase{"CrOnly",             Utf8Keys("\r"),                                SavedKeys("\r")},
    // Keys that are missing are added with a CR too, the section as well.
    SaveCase{"CrOnlyMissingKeys",  CommentUtf8 + "\r[GPS]\rdx=1\r",               CommentUtf8 + "\r[GPS]\rdx=591.28\rdy=81.35\rdz=396.39\rdm=9.822\rrotx=-1.477\rroty=0.0736\rrotz=1.458\rgrid=BETA2016.gsb\r"},
    SaveCase{"CrOnlyNoSection",    "; alt\r; Notiz",                              "; alt\r; Notiz\r[GPS]\rdx=591.28\rdy=81.35\rdz=396.39\rdm=9.822\rrotx=-1.477\rroty=0.0736\rrotz=1.458\rgrid=BETA2016.gsb\r"}),
    Testing::RowName());
// clang-format on

TEST(SaveEncoding, AFileThatCannotBeDecodedIsLeftAlone) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    const std::string broken = (LittleMark + Utf16Bytes(Keys(u"\r\n"), false)).substr(0, 51);
    WriteBytes(path, broken);
    const auto failure = WriteShiftParameters(path, Testing::DefaultParameters);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "Die Einstellungsdatei \"" + path +
                                   "\" konnte nicht gespeichert werden (Lesen): fehlerhaftes "
                                   "UTF-16");
    EXPECT_EQ(ReadBytes(path), broken);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"GPS.ini"});
}

}  // namespace
}  // namespace Settings
