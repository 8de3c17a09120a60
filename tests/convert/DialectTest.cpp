/*
 * Tests the reading of input files. DetectDialect takes the first bytes of a file, the separator
 * named by --separator (if any) and the source system, and reports the separator, the decimal
 * comma, the encoding, a byte order mark and CRLF line ends; the table rows compare each of these.
 * Separate tests check how UnreadableEncoding names UTF-16 and UTF-32 input and how AppendRecoded
 * converts between UTF-8 and Windows-1252. A last test checks how ReadValue, HoldsValue and
 * SeparatorNamed read decimal commas, degree-minute-second angles and separator names.
 */
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "convert/Dialect.hpp"

#include "TableRows.hpp"

namespace Convert {
namespace {

using Core::System;

// `start` is the bytes DetectDialect sees, `from` and `named` are its other inputs, and every
// field after `named` is an expected result.
struct DetectCase {
    const char* name;
    std::string_view start;
    System from;
    std::optional<char> named;  // --separator
    char separator;
    bool decimalComma;
    Encoding encoding;
    bool byteOrderMark;
    bool crlf;
};

void PrintTo(const DetectCase& c, std::ostream* os) {
    *os << c.name;
}

class DetectDialectTable : public testing::TestWithParam<DetectCase> {};

// All five properties are compared in every row, so a row also fixes the values reported for an
// empty or header-only start.
TEST_P(DetectDialectTable, FindsTheFilesDialect) {
    const DetectCase& c = GetParam();
    const Dialect d = DetectDialect(c.start, c.named, c.from);
    EXPECT_EQ(d.separator, c.separator);
    EXPECT_EQ(d.decimalComma, c.decimalComma);
    EXPECT_EQ(d.encoding, c.encoding);
    EXPECT_EQ(d.byteOrderMark, c.byteOrderMark);
    EXPECT_EQ(d.crlf, c.crlf);
}

// Short names keep each row of the table on one line.
constexpr auto GK = System::GaussKrueger;
constexpr auto WGS = System::Geographic;
constexpr auto UTF8 = Encoding::Utf8;
constexpr auto CP1252 = Encoding::Windows1252;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, DetectDialectTable, testing::Values(
    //         name                   first bytes                                                         from  --separator   sep   comma  encoding BOM   CR LF
    DetectCase{"GermanExcel",         "Punkt;Rechtswert;Hochwert;H\xF6he\r\nP1 M\xFChle;3564087,91;5993949,046;28,59\r\n", GK, std::nullopt, ';', true, CP1252, false, true},
    DetectCase{"ExcelUtf8WithMark",   "\xEF\xBB\xBFPunkt;Breite;L\xC3\xA4nge;H\xC3\xB6he\nP1;54.07;9.97;65.78\n", WGS, std::nullopt, ';', false, UTF8, true, false},
    DetectCase{"NameWithBlankAndCommas", "Hof Meyer,54.0717175,9.9780560,67.28\n",                          WGS,  std::nullopt, ',',  false, UTF8,  false, false},
    DetectCase{"Blanks",              "P1 3564087.91 5993949.046 28.59\r\n",                               GK,   std::nullopt, ' ',  false, UTF8,  false, true},
    DetectCase{"TabsWithDecimalCommas", "Hof Meyer\t3564087,91\t5993949,046\t28,59\n",                     GK,   std::nullopt, '\t', true,  UTF8,  false, false},
    DetectCase{"TabsWithoutBlanks",   "P1\t3564087.91\t5993949.046\t28.59\n",                              GK,   std::nullopt, '\t', false, UTF8,  false, false},
    DetectCase{"DegreesMinutesSeconds", "P1;54\xC2\xB0" "04'19.77\";9\xC2\xB0" "58'40.37\";65.78\n",        WGS,  std::nullopt, ';',  false, UTF8,  false, false},
    DetectCase{"QuotedSemicolonInACommaFile", "\"A;B\",3564087.91,5993949.046,28.59\n",                     GK,   std::nullopt, ',',  false, UTF8,  false, false},
    DetectCase{"RemarkWithSemicolon", "P1 3564087.91 5993949.046 28.59 alt;neu\n",                         GK,   std::nullopt, ' ',  false, UTF8,  false, false},
    DetectCase{"OnlyAHeader",         "# Liste\nNr;Rechtswert;Hochwert;H\xC3\xB6he\n",                      GK,   std::nullopt, ';',  false, UTF8,  false, false},
    DetectCase{"FaultyLineSplitIntoMostFields", "54,0721596 9.9778816 65.78\n",                           WGS,  std::nullopt, ' ',  false, UTF8,  false, false},
    DetectCase{"ColumnsElsewhere",    "28,59;P1;5993949,046;3564087,91\n",                                GK,   std::nullopt, ';',  true,  UTF8,  false, false},
    DetectCase{"SeparatorNamed",      "P1;1;2;3\n",                                                        GK,   ',',          ',',  false, UTF8,  false, false},
    DetectCase{"Empty",               "",                                                                  GK,   std::nullopt, ' ',  false, UTF8,  false, false}),
    Testing::RowName());
// clang-format on

TEST(Encodings, UtfSixteenAndThirtyTwoAreNamed) {
    using namespace std::string_view_literals;
    // The sv literals keep the embedded zero bytes, which a plain char pointer would cut off at
    // the first zero; "\0001" is one zero byte followed by '1', since an octal escape takes at
    // most three digits.
    EXPECT_EQ(UnreadableEncoding("\xFF\xFEP\0001\0"sv), "UTF-16LE");
    EXPECT_EQ(UnreadableEncoding("\xFE\xFF\0P\0001"sv), "UTF-16BE");
    // Without a byte order mark, zero bytes after each character are expected to read as UTF-16LE,
    // and zero bytes before them (next line) as UTF-16BE.
    EXPECT_EQ(UnreadableEncoding("P\0001\0 \0"sv), "UTF-16LE");
    EXPECT_EQ(UnreadableEncoding("\0P\0001\0 "sv), "UTF-16BE");
    EXPECT_EQ(UnreadableEncoding("\xFF\xFE\0\0P\0\0\0"sv), "UTF-32");
    // UTF-8 with a byte order mark and single-byte Windows-1252 text are both readable, so no
    // encoding name comes back.
    EXPECT_EQ(UnreadableEncoding("\xEF\xBB\xBFP1 1 2 3\n"), std::nullopt);
    EXPECT_EQ(UnreadableEncoding("M\xFChle;1;2;3"), std::nullopt);
}

TEST(Encodings, RecodingBetweenUtf8AndWindows1252) {
    std::string out;
    AppendRecoded(out, "M\xFChle \x80 \x84x\x93", Encoding::Windows1252, Encoding::Utf8);
    EXPECT_EQ(out, "M\xC3\xBChle \xE2\x82\xAC \xE2\x80\x9Ex\xE2\x80\x9C");  // Mühle € „x“
    out.clear();
    // Recoding to Windows-1252 keeps characters that have a byte there (ä becomes 0xE4, € becomes
    // 0x80) and turns each character without one into '?'.
    AppendRecoded(out, "L\xC3\xA4nge \xE2\x82\xAC \xE2\x86\x92", Encoding::Utf8,
                  Encoding::Windows1252);
    EXPECT_EQ(out, "L\xE4nge \x80 ?");  // → has no place in Windows-1252
    out.clear();
    // Bytes that are no UTF-8 are taken as Windows-1252, so XML output stays well-formed.
    AppendRecoded(out, "M\xFChle", Encoding::Utf8, Encoding::Utf8);
    EXPECT_EQ(out, "M\xC3\xBChle");
}

TEST(Values, DecimalCommaAndAnglesAsTheWindowReadsThem) {
    // The decimal comma is read only when the third argument is true; thousands dots are refused
    // even then.
    EXPECT_EQ(ReadValue("3564087,91", ValueKind::Number, true), 3564087.91);
    EXPECT_FALSE(HoldsValue("3564087,91", ValueKind::Number, false));
    EXPECT_FALSE(HoldsValue("3.564.087,91", ValueKind::Number, true));
    // 54°04'19.77456" N = 54 + 4/60 + 19.77456/3600 = 54.0721596 (to the last digit given).
    EXPECT_NEAR(ReadValue("54\xC2\xB0"
                          "04'19.77456\" N",
                          ValueKind::Latitude, false),
                54.0721596, 1e-12);
    // The same angle in Windows-1252, where the degree sign is the single byte 0xB0, with a
    // decimal comma in the seconds.
    EXPECT_NEAR(ReadValue("54\xB0"
                          "04'19,77456\"",
                          ValueKind::Latitude, true, Encoding::Windows1252),
                54.0721596, 1e-12);
    // A longitude with the hemisphere letter N is not taken as a value.
    EXPECT_FALSE(
        HoldsValue("9\xC2\xB0"
                   "58'40.37\" N",
                   ValueKind::Longitude, false));
    // A separator is named by a word ("tab", "blank") or by the character itself; "|" is not a
    // known separator.
    EXPECT_EQ(SeparatorNamed("tab"), '\t');
    EXPECT_EQ(SeparatorNamed("blank"), ' ');
    EXPECT_EQ(SeparatorNamed(";"), ';');
    EXPECT_EQ(SeparatorNamed("|"), std::nullopt);
}

}  // namespace
}  // namespace Convert
