/*
 * Checks the settings code's INI rules against tables of cases. Reads go through FindProfileValue
 * on text held in memory. Writes go through Testing::WriteSetting on a GPS.ini in a fresh
 * TempFolder; afterwards the exact bytes, the value read back and the folder's entries are
 * compared. A last test passes names and values that would change the file's structure and expects
 * each one to be refused, with the file left untouched.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.hpp"
#include "WriteSetting.hpp"
#include "settings/PrivateProfile.hpp"

namespace Settings {
namespace {

using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WriteBytes;

// value_or puts this in when no value is found. Rows for a missing key expect this text, while
// rows for an empty value expect "", so "absent" and "empty" stay apart.
constexpr const char* Default = "DEFAULT";

// file and value are std::string so that a row can build them at run time, as the 513-byte value
// of LongValueWhole is built.
struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string value;
};

// PrintToStringParamName prints each row through this, so the row's name becomes its test name and
// must be a valid one.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadProfileTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadProfileTable, FindsTheValueOrNothing) {
    const auto& c = GetParam();
    EXPECT_EQ(FindProfileValue(c.file, c.section, c.key).value_or(Default), c.value);
}

// Rows worth tracing: in EmptyValue the first dx wins although its value is empty, so "" comes
// back and not "5". In CrInsideALineOfAnLfText, "dx=1", CR, "dy=2" is one line, so no dy is found.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadProfileTable,
    testing::Values(
        ReadCase{"Plain", "[GPS]\ndx=591.28\n", "GPS", "dx", "591.28"},
        ReadCase{"NamesIgnoreCase", "[gPs]\nDX=1\n", "Gps", "dX", "1"},
        ReadCase{"BlanksAroundNamesAndValue", "  [ GPS ] \n\t dx \t=  5 91 \t\n", "GPS", "dx",
                 "5 91"},
        ReadCase{"CommentsAndUnknownLinesSkipped",
                 "[GPS]\n;dx=1\n  ; dx=2\nnonsense\n[broken\n=3\ndx=4\n", "GPS", "dx", "4"},
        ReadCase{"FirstKeyWins", "[GPS]\ndx=1\nDX=2\n", "GPS", "dx", "1"},
        ReadCase{"FirstSectionWins", "[GPS]\ndx=1\n[gps]\ndx=2\n", "GPS", "dx", "1"},
        ReadCase{"LaterSectionOfTheSameName", "[GPS]\ndy=1\n[Other]\ndx=0\n[GPS]\ndx=2\n", "GPS",
                 "dx", "2"},
        ReadCase{"KeyOfAnotherSection", "[Other]\ndx=1\n[GPS]\ndy=2\n", "GPS", "dx", Default},
        ReadCase{"KeyBeforeAnySection", "dx=1\n[GPS]\n", "GPS", "dx", Default},
        ReadCase{"CommentedSectionHeader", ";[GPS]\ndx=1\n", "GPS", "dx", Default},
        ReadCase{"MissingSection", "[Other]\nk=v\n", "GPS", "dx", Default},
        ReadCase{"EmptyFile", "", "GPS", "dx", Default},
        ReadCase{"EmptyValue", "[GPS]\ndx=\ndx=5\n", "GPS", "dx", ""},
        ReadCase{"BlankValue", "[GPS]\ndx=  \t\n", "GPS", "dx", ""},
        ReadCase{"EqualsSignInTheValue", "[GPS]\ndx=a=b\n", "GPS", "dx", "a=b"},
        ReadCase{"CrLfLineEnds", "[GPS]\r\ndy=0\r\ndx=1\r\n", "GPS", "dx", "1"},
        ReadCase{"CrLineEnds", "[Other]\rdx=2\r[GPS]\rdy=0\rdx=1\r", "GPS", "dx", "1"},
        // With an LF anywhere, a CR inside a line stays in its line.
        ReadCase{"CrInsideALineOfAnLfText", "[GPS]\ndx=1\rdy=2\n", "GPS", "dy", Default},
        ReadCase{"ByteOrderMarkAndNoFinalLineEnd", "\xEF\xBB\xBF[GPS]\r\ndx=1", "GPS", "dx", "1"},
        ReadCase{"EightBitBytesPassThrough", "[Gr\xFC\xDF]\ndx=\xE4\xF6\xFC\xB0\xFF\n",
                 "Gr\xFC\xDF", "dx", "\xE4\xF6\xFC\xB0\xFF"},
        ReadCase{"LongValueWhole", "[GPS]\ndx=" + std::string(511, '7') + "89\n", "GPS", "dx",
                 std::string(511, '7') + "89"}),
    testing::PrintToStringParamName());

struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nothing: no file yet
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class WriteProfileTable : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteProfileTable, ChangesOnlyTheValueOrAddsWhatIsMissing) {
    const auto& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    // Only a row with a before text gets a file. NoFile writes with no file at all, and EmptyFile
    // writes into a file of zero bytes.
    if (c.before) WriteBytes(path, *c.before);
    const auto failure = Testing::WriteSetting(c.section, c.key, c.value, path);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(ReadBytes(path), c.after);
    // The written value must also read back under the reader's rules, so a write that the reader
    // would not find fails here.
    EXPECT_EQ(FindProfileValue(ReadBytes(path), c.section, c.key), c.value);
    // Any entry besides GPS.ini would be a replacement or temporary file left behind by the write.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"GPS.ini"}) << "a new file was left";
}

// In ReplaceKeepsNamesAndBlanks only the value text between the blanks changes. In
// AppendKeyAtTheEndOfItsSection, dx=5 goes after "; note" and before the blank line. An appended
// line takes the file's own line end; a key appended to a file with no final line end gets none,
// while an appended section always ends with one.
INSTANTIATE_TEST_SUITE_P(
    Rules, WriteProfileTable,
    testing::Values(WriteCase{"NoFile", std::nullopt, "GPS", "dx", "5", "[GPS]\ndx=5\n"},
                    WriteCase{"EmptyFile", "", "GPS", "dx", "5", "[GPS]\ndx=5\n"},
                    WriteCase{"ReplaceKeepsNamesAndBlanks", "[gps]\r\n  DX =  9  \r\ndy=1\r\n",
                              "GPS", "dx", "591.28", "[gps]\r\n  DX =  591.28  \r\ndy=1\r\n"},
                    WriteCase{"ReplaceEmptyValue", "[GPS]\ndx=\ndy=1\n", "GPS", "dx", "5",
                              "[GPS]\ndx=5\ndy=1\n"},
                    WriteCase{"ReplaceOnlyTheFirstKey", "[GPS]\ndx=1\ndx=2\n", "GPS", "dx", "5",
                              "[GPS]\ndx=5\ndx=2\n"},
                    WriteCase{"ReplaceInLaterSectionOfTheSameName", "[GPS]\ndy=1\n[GPS]\ndx=2\n",
                              "GPS", "dx", "5", "[GPS]\ndy=1\n[GPS]\ndx=5\n"},
                    WriteCase{"AppendKeyAtTheEndOfItsSection",
                              "[GPS]\ndy=2\n; note\n\n[Other]\nk=v\n", "GPS", "dx", "5",
                              "[GPS]\ndy=2\n; note\ndx=5\n\n[Other]\nk=v\n"},
                    WriteCase{"AppendKeyToAnEmptySectionWithCrLf", "[Other]\r\nk=v\r\n[GPS]\r\n",
                              "GPS", "dx", "5", "[Other]\r\nk=v\r\n[GPS]\r\ndx=5\r\n"},
                    WriteCase{"AppendKeyWithoutFinalLineEnd", "[GPS]\ndy=2", "GPS", "dx", "5",
                              "[GPS]\ndy=2\ndx=5"},
                    WriteCase{"AppendSectionWithCrLf", "[Other]\r\nk=v", "GPS", "dx", "5",
                              "[Other]\r\nk=v\r\n[GPS]\r\ndx=5\r\n"},
                    WriteCase{"AppendKeyWithCrLineEnds", "[GPS]\rdy=2\r[Other]\rk=v", "GPS", "dx",
                              "5", "[GPS]\rdy=2\rdx=5\r[Other]\rk=v"},
                    WriteCase{"AppendSectionWithCrLineEnds", "[Other]\rk=v", "GPS", "dx", "5",
                              "[Other]\rk=v\r[GPS]\rdx=5\r"},
                    WriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[GPS]\ndx=1\n", "GPS", "dx", "5",
                              "\xEF\xBB\xBF[GPS]\ndx=5\n"},
                    WriteCase{"EightBitBytesKept", "; Gr\xFC\xDF\xFF\n[GPS]\ndx=\xE4\n", "GPS",
                              "dx", "5", "; Gr\xFC\xDF\xFF\n[GPS]\ndx=5\n"}),
    testing::PrintToStringParamName());

TEST(WriteProfile, RefusesTextThatWouldBreakTheFile) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, "[GPS]\ndx=1\n");
    // Each row would change the file's structure if written: a line break in the value starts a
    // new section, the key is empty or holds "=", the section holds "]", or the section is empty.
    for (const auto& [section, key, value] :
         {std::tuple{"GPS", "dx", "1\n[Other]"}, std::tuple{"GPS", "", "1"},
          std::tuple{"GPS", "a=b", "1"}, std::tuple{"G]PS", "dx", "1"},
          std::tuple{"", "dx", "1"}}) {
        const auto failure = Testing::WriteSetting(section, key, value, path);
        // ASSERT and not EXPECT, because the next line dereferences the failure.
        ASSERT_TRUE(failure.has_value()) << section << " " << key << " " << value;
        EXPECT_NE(failure->find(path), std::string::npos) << *failure;
    }
    // After all five refusals the file still holds exactly its first bytes.
    EXPECT_EQ(ReadBytes(path), "[GPS]\ndx=1\n");
}

}  // namespace
}  // namespace Settings
