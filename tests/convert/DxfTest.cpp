/*
 * Checks the DXF writer: the fixed header and end from DxfStart and DxfEnd, the POINT and TEXT
 * entities AppendDxfPoint writes for each option set, the Windows-1252 texts with escapes from
 * AppendDxfText, the layer names from DxfLayerOf, and a whole ConvertFiles run whose output sits
 * between that header and end. Joined builds the expected bytes from code-value pairs, and Groups
 * parses written bytes back into pairs. Each row is therefore compared twice: as groups, for a
 * readable diff, and byte for byte, for the padding and line ends. The parameterised suites print
 * only each row's name through PrintTo.
 */
#include <array>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"

#include "convert/DxfFormat.hpp"
#include "convert/Streaming.hpp"
#include "platform/Files.hpp"

namespace Convert {
namespace {

using Group = std::pair<int, std::string>;

// Groups as a drawing holds them: the code right-aligned in three places, CR LF after each
// line.
std::string Joined(const std::vector<Group>& groups) {
    // Codes here have at most three digits, so the padding is 0 to 2 blanks: code 8 becomes "  8",
    // code 40 " 40" and code 0 "  0".
    std::string text;
    for (const auto& [code, value] : groups) {
        std::string number = std::to_string(code);
        text += std::string(3 - number.size(), ' ') + number + "\r\n" + value + "\r\n";
    }
    return text;
}

// The groups of a drawing; a line without CR LF or a code that is no number fails the test.
std::vector<Group> Groups(const std::string& text) {
    std::vector<Group> groups;
    std::size_t at = 0;
    // Reads one line from `at` and steps past its CR LF. A line that ends in a lone LF, or at the
    // end of the text, returns false and leaves `out` and `at` as they were.
    const auto line = [&](std::string& out) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) return false;
        out = text.substr(at, end - at);
        at = end + 2;
        return true;
    };
    std::string code;
    std::string value;
    // Each group takes two lines. A code with no value line after it is reported like a missing CR
    // LF, and parsing stops there, so the comparisons that follow see the groups read so far.
    while (at < text.size()) {
        if (!line(code) || !line(value)) {
            ADD_FAILURE() << "a line without CR LF at byte " << at;
            break;
        }
        // Codes must be padded to exactly three places, as Joined writes them.
        EXPECT_EQ(code.size(), 3u) << code;
        char* end = nullptr;
        // strtol skips the leading blanks, so "  8" yields 8 with `end` on the terminating NUL.
        // Any character left over, as in " 8x", fails the check below.
        const long number = std::strtol(code.c_str(), &end, 10);
        EXPECT_EQ(*end, '\0') << code;
        groups.emplace_back(static_cast<int>(number), value);
    }
    return groups;
}

// The header fixes the release and the code page, and $PDSIZE is half the text size: the default
// 1.0 gives 0.5, and 2.5 below gives 1.25, while $TEXTSIZE repeats the size itself.
TEST(Dxf, StartsAsRelease12InWindows1252AndEndsWithEof) {
    EXPECT_EQ(DxfStart(DxfOptions{}),
              "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"
              "  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"
              "  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_1252\r\n"
              "  9\r\n$TEXTSIZE\r\n 40\r\n1.0\r\n"
              "  9\r\n$PDMODE\r\n 70\r\n34\r\n"
              "  9\r\n$PDSIZE\r\n 40\r\n0.5\r\n"
              "  0\r\nENDSEC\r\n"
              "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n");
    DxfOptions large;
    large.textSize = 2.5;
    const std::string start = DxfStart(large);
    EXPECT_NE(start.find("$TEXTSIZE\r\n 40\r\n2.5\r\n"), std::string::npos) << start;
    EXPECT_NE(start.find("$PDSIZE\r\n 40\r\n1.25\r\n"), std::string::npos) << start;
    EXPECT_EQ(DxfEnd(), "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

// One row for AppendDxfPoint: the options, the name in UTF-8, the coordinates, and the groups
// expected, with their texts already in Windows-1252.
struct PointCase {
    const char* name;
    DxfOptions options;
    std::string pointName;  // UTF-8
    Core::Point values;
    std::vector<Group> groups;
};

// Names the row in test output instead of gtest's byte dump of the whole struct.
void PrintTo(const PointCase& c, std::ostream* os) {
    *os << c.name;
}

class DxfPoints : public testing::TestWithParam<PointCase> {};

TEST_P(DxfPoints, GiveThePointAndItsTexts) {
    const PointCase& c = GetParam();
    std::string out;
    // The height text "28.590" is passed ready-made and written as given, while the z coordinate
    // follows the number rules and comes out as 28.59.
    AppendDxfPoint(out, c.options, c.pointName, c.values, "28.590");
    EXPECT_EQ(Groups(out), c.groups);
    EXPECT_EQ(out, Joined(c.groups));
}

constexpr DxfOptions kPlain{};
constexpr DxfOptions kHeight{true, false, 1.0};
constexpr DxfOptions kLayers{false, true, 1.0};
constexpr DxfOptions kAllTwoMetres{true, true, 2.0};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DxfPoints, testing::Values(
    PointCase{"UmlautNameInWindows1252", kPlain, "M\xC3\xBChle 3", {3564087.91, 5993949.046, 28.59},
              {{0, "POINT"}, {8, "0"}, {10, "3564087.91"}, {20, "5993949.046"}, {30, "28.59"},
               {0, "TEXT"}, {8, "0"}, {10, "3564088.41"}, {20, "5993949.546"}, {30, "28.59"},
               {40, "1.0"}, {1, "M\xFChle 3"}}},
    PointCase{"HeightBelowTheName", kHeight, "P1", {3564087.91, 5993949.046, 28.59},
              {{0, "POINT"}, {8, "0"}, {10, "3564087.91"}, {20, "5993949.046"}, {30, "28.59"},
               {0, "TEXT"}, {8, "0"}, {10, "3564088.41"}, {20, "5993949.546"}, {30, "28.59"},
               {40, "1.0"}, {1, "P1"},
               {0, "TEXT"}, {8, "0"}, {10, "3564088.41"}, {20, "5993947.546"}, {30, "28.59"},
               {40, "1.0"}, {1, "28.590"}}},
    PointCase{"LayerOfTheCode", kLayers, "GP12", {3564087.91, 5993949.046, 28.59},
              {{0, "POINT"}, {8, "GP"}, {10, "3564087.91"}, {20, "5993949.046"}, {30, "28.59"},
               {0, "TEXT"}, {8, "GP"}, {10, "3564088.41"}, {20, "5993949.546"}, {30, "28.59"},
               {40, "1.0"}, {1, "GP12"}}},
    PointCase{"EverythingWithTwoMetreTexts", kAllTwoMetres, "Baum 7", {3564087.91, 5993949.046, 28.59},
              {{0, "POINT"}, {8, "BAUM"}, {10, "3564087.91"}, {20, "5993949.046"}, {30, "28.59"},
               {0, "TEXT"}, {8, "BAUM"}, {10, "3564088.91"}, {20, "5993950.046"}, {30, "28.59"},
               {40, "2.0"}, {1, "Baum 7"},
               {0, "TEXT"}, {8, "BAUM"}, {10, "3564088.91"}, {20, "5993946.046"}, {30, "28.59"},
               {40, "2.0"}, {1, "28.590"}}},
    PointCase{"NumberOnLayerZero", kLayers, "1001", {3564087.91, 5993949.046, 28.59},
              {{0, "POINT"}, {8, "0"}, {10, "3564087.91"}, {20, "5993949.046"}, {30, "28.59"},
               {0, "TEXT"}, {8, "0"}, {10, "3564088.41"}, {20, "5993949.546"}, {30, "28.59"},
               {40, "1.0"}, {1, "1001"}}},
    PointCase{"NoNameNoNameText", kHeight, "  ", {3564087.91, 5993949.046, 28.59},
              {{0, "POINT"}, {8, "0"}, {10, "3564087.91"}, {20, "5993949.046"}, {30, "28.59"},
               {0, "TEXT"}, {8, "0"}, {10, "3564088.41"}, {20, "5993947.546"}, {30, "28.59"},
               {40, "1.0"}, {1, "28.590"}}},
    // Whole numbers keep a point, small ones their digits, -0 no sign.
    PointCase{"NumbersInFixedNotation", kPlain, "Ecke", {500000, 5000000, -0.0},
              {{0, "POINT"}, {8, "0"}, {10, "500000.0"}, {20, "5000000.0"}, {30, "0.0"},
               {0, "TEXT"}, {8, "0"}, {10, "500000.5"}, {20, "5000000.5"}, {30, "0.0"},
               {40, "1.0"}, {1, "Ecke"}}},
    PointCase{"SmallHeight", kPlain, "", {32400000.25, 5600000.125, 0.00001},
              {{0, "POINT"}, {8, "0"}, {10, "32400000.25"}, {20, "5600000.125"}, {30, "0.00001"}}},
    PointCase{"NameOutsideTheCodePage", kLayers, "\xE2\x88\x9A" "2", {3564087.91, 5993949.046, 28.59},
              {{0, "POINT"}, {8, "0"}, {10, "3564087.91"}, {20, "5993949.046"}, {30, "28.59"},
               {0, "TEXT"}, {8, "0"}, {10, "3564088.41"}, {20, "5993949.546"}, {30, "28.59"},
               {40, "1.0"}, {1, "\\U+221A2"}}}),
    Testing::RowName());
// clang-format on

struct TextCase {
    const char* name;
    std::string utf8;
    std::string dxf;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class DxfTexts : public testing::TestWithParam<TextCase> {};

// Starting from "before" also checks that the text is appended. By the rows, characters outside
// Windows-1252 become \U+ escapes (two for one beyond the BMP), a backslash already followed by U+
// is escaped itself, and a caret gets a blank after it. A lone percent stays, while a pair is
// written as six. Controls become blanks and invalid bytes '?'. The result is cut to 255 bytes
// without splitting an escape: 250 x plus a seven-byte escape would make 257, so the escape is
// dropped, while 248 plus 7 is exactly 255 and it stays.
TEST_P(DxfTexts, AreWindows1252WithTheirEscapes) {
    std::string out = "before";
    AppendDxfText(out, GetParam().utf8);
    EXPECT_EQ(out, "before" + GetParam().dxf);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DxfTexts, testing::Values(
    TextCase{"Umlauts",             "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xC4\xD6\xDC\xE4\xF6\xFC\xDF"},
    TextCase{"EuroAndQuotes",       "\xE2\x82\xAC \xE2\x80\x9E" "a\xE2\x80\x9C",   "\x80 \x84" "a\x93"},
    TextCase{"Ascii",               "P-1/2 (alt) #3",                              "P-1/2 (alt) #3"},
    TextCase{"SquareRoot",          "\xE2\x88\x9A",                                "\\U+221A"},
    TextCase{"Cyrillic",            "\xD0\x96",                                    "\\U+0416"},
    TextCase{"BeyondTheBmp",        "\xF0\x9F\x98\x80",                            "\\U+D83D\\U+DE00"},
    TextCase{"Caret",               "a^b",                                         "a^ b"},
    TextCase{"SinglePercent",       "50%",                                         "50%"},
    TextCase{"DoublePercent",       "%%d",                                         "%%%%%%d"},
    TextCase{"BackslashBeforeU",    "a\\U+0041",                                   "a\\U+005CU+0041"},
    TextCase{"BackslashElsewhere",  "a\\b",                                        "a\\b"},
    TextCase{"ControlCharacters",   "a\tb\r\nc\x7F",                               "a b  c "},
    TextCase{"C1Control",           "a\xC2\x85" "b",                               "a b"},
    TextCase{"NoUtf8",              "a\xFF\xC3" "b",                               "a??b"},
    TextCase{"AtMost255",           std::string(300, 'x'),                         std::string(255, 'x')},
    TextCase{"NoHalfEscape",        std::string(250, 'x') + "\xE2\x88\x9A",        std::string(250, 'x')},
    TextCase{"EscapeThatFits",      std::string(248, 'x') + "\xE2\x88\x9A",        std::string(248, 'x') + "\\U+221A"}),
    Testing::RowName());
// clang-format on

struct LayerCase {
    const char* name;
    std::string pointName;  // UTF-8
    std::string layer;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class DxfLayers : public testing::TestWithParam<LayerCase> {};

// By the rows, the layer is the run of letters after leading blanks, in capitals, with umlauts and
// sharp s spelled out and other Latin letters as '_'. A name that starts with a digit, with a
// non-Latin letter or with nothing gives "0", and a layer is cut to 31 characters. A spelled-out
// umlaut is not split: 30 letters plus one that spells as two would make 32, so only the 30
// remain.
TEST_P(DxfLayers, AreTheLettersTheNameBeginsWith) {
    EXPECT_EQ(DxfLayerOf(GetParam().pointName), GetParam().layer);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DxfLayers, testing::Values(
    LayerCase{"LettersThenNumber",  "GP12",                       "GP"},
    LayerCase{"WordAndNumber",      "Baum 7",                     "BAUM"},
    LayerCase{"LeadingBlanks",      "  TP 5",                     "TP"},
    LayerCase{"Hyphen",             "K-12",                       "K"},
    LayerCase{"Umlaut",             "M\xC3\xBChle3",              "MUEHLE"},
    LayerCase{"SharpS",             "Stra\xC3\x9F" "e1",          "STRASSE"},
    LayerCase{"OtherLatinLetter",   "\xC3\x89" "cole2",           "_COLE"},
    LayerCase{"Number",             "1001",                       "0"},
    LayerCase{"NumberThenLetters",  "12a",                        "0"},
    LayerCase{"Empty",              "",                           "0"},
    LayerCase{"Greek",              "\xCE\xB1" "1",               "0"},
    LayerCase{"LongName",           std::string(40, 'b'),         std::string(31, 'B')},
    LayerCase{"UmlautAtTheLimit",   std::string(30, 'a') + "\xC3\xA4", std::string(30, 'A')}),
    Testing::RowName());
// clang-format on

// A whole run: a German list in Windows-1252 with a header, a point that fails and two that
// convert, as korvan-convert wgs2gk --format dxf --dxf-layers --dxf-height-text writes it.
TEST(Dxf, RunWritesConvertedPointsOnlyBetweenHeaderAndEnd) {
    Testing::TempFolder folder;
    const std::string input = folder.File("liste.csv");
    Testing::WriteBytes(input,
                        "Punkt;Breite;L\xE4nge;H\xF6he\r\n"
                        "M\xFChle 1;54,0721596;9,9778816;65,78\r\n"
                        "kaputt;x;9,9778816;65,78\r\n"
                        "GP2;54,0721596;9,9778816;65,78\r\n");
    const std::string output = folder.File("liste-gk.dxf");
    const std::string messages = folder.File("fehler.txt");
    int outFd = -1;
    int errFd = -1;
    // Both descriptors are closed only after ConvertFiles returns and before the files are read
    // back.
    ASSERT_EQ(Platform::CreateNewFile(output, 0600, outFd), 0);
    ASSERT_EQ(Platform::CreateNewFile(messages, 0600, errFd), 0);
    StreamOptions options;
    options.messageFd = errFd;
    options.format = Format::Dxf;
    // Height text and layers on at text size 1, the setting the expected offsets below are worked
    // out for.
    options.dxf = {true, true, 1.0};
    const StreamSummary summary = ConvertFiles(
        {input}, outFd, Conversion::Of(Direction::WgsToGk, Testing::DefaultParameters), options);
    Platform::CloseFile(outFd);
    Platform::CloseFile(errFd);
    EXPECT_EQ(summary.points, 2u);
    EXPECT_EQ(summary.failedLines, 1u);
    EXPECT_NE(Testing::ReadBytes(messages).find("Zeile 3"), std::string::npos);

    const std::string dxf = Testing::ReadBytes(output);
    // Asserting the frame first keeps the substring arithmetic below within the text; what lies
    // between the header and the end is the entity groups alone.
    ASSERT_TRUE(dxf.starts_with(DxfStart(options.dxf))) << dxf;
    ASSERT_TRUE(dxf.ends_with(DxfEnd())) << dxf;
    const std::vector<Group> groups = Groups(dxf.substr(
        DxfStart(options.dxf).size(), dxf.size() - DxfStart(options.dxf).size() - DxfEnd().size()));
    // The windows give 3564087.910 5993949.046 28.590 for this point.
    struct Entity {
        std::string type;
        std::string layer;
        std::string text;
        std::array<std::string, 3> at;  // 10, 20, 30
    };
    struct Expected {
        std::string type;
        std::string layer;
        std::string text;
        Core::Point at;
    };
    const std::vector<Expected> expected{
        {"POINT", "MUEHLE", "", {3564087.910, 5993949.046, 28.590}},
        {"TEXT", "MUEHLE", "M\xFChle 1", {3564088.410, 5993949.546, 28.590}},
        {"TEXT", "MUEHLE", "28.590", {3564088.410, 5993947.546, 28.590}},
        {"POINT", "GP", "", {3564087.910, 5993949.046, 28.590}},
        {"TEXT", "GP", "GP2", {3564088.410, 5993949.546, 28.590}},
        {"TEXT", "GP", "28.590", {3564088.410, 5993947.546, 28.590}}};
    std::vector<Entity> found;
    for (const auto& [code, value] : groups) {
        // Each code 0 opens a new entity, and later codes fill the newest one; the empty check
        // only guards against groups before any code 0.
        if (code == 0) found.push_back({value, "", "", {}});
        if (found.empty()) continue;
        Entity& entity = found.back();
        if (code == 8) entity.layer = value;
        if (code == 1) entity.text = value;
        if (code == 10 || code == 20 || code == 30)
            entity.at[static_cast<std::size_t>(code / 10 - 1)] = value;
    }
    ASSERT_EQ(found.size(), expected.size()) << dxf;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].type, expected[i].type) << i;
        EXPECT_EQ(found[i].layer, expected[i].layer) << i;
        EXPECT_EQ(found[i].text, expected[i].text) << i;
        // The windows' texts of the point, to the millimetre.
        for (std::size_t k = 0; k < 3; ++k) {
            // Coordinates are parsed and compared within 0.0005, half a millimetre either side of
            // the expected value.
            EXPECT_NEAR(std::strtod(found[i].at[k].c_str(), nullptr), expected[i].at[k], 0.0005)
                << i << ": " << found[i].at[k];
        }
    }
}

}  // namespace
}  // namespace Convert
