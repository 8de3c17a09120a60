/*
 * Checks the number text rules. NumberToText writes up to 15 significant digits, either plainly or
 * as an exponent form with a sign and at least two exponent digits. StrictTextToNumber accepts
 * only a text that is a decimal number as a whole and otherwise raises error 13, or 6 when the
 * value overflows. DecimalCommaAsPoint turns a lone decimal comma into a point. The round-trip
 * tests tie the writer to the strict reader, so a change to either one shows up here.
 */
#include <cmath>
#include <limits>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/RuntimeError.hpp"
#include "settings/NumberText.hpp"

#include "ExpectError.hpp"
#include "TableRows.hpp"

namespace TextRules {
namespace {

struct WriteCase {
    double value;
    const char* text;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.value;
}

class NumberToTextTable : public testing::TestWithParam<WriteCase> {};

// The rows fix where the plain form ends. 0.0001 stays plain but 0.00009 becomes "9E-05";
// 999999999999999 stays plain but 1e15 becomes "1E+15". -0.0 is written as "0", without a sign.
TEST_P(NumberToTextTable, WritesFifteenDigitsPlainlyOrInExponentForm) {
    EXPECT_EQ(NumberToText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Published, NumberToTextTable,
    testing::Values(WriteCase{591.28, "591.28"}, WriteCase{-1.477, "-1.477"},
                    WriteCase{0.0736, "0.0736"}, WriteCase{100, "100"},
                    WriteCase{1.0 / 3, "0.333333333333333"}, WriteCase{0, "0"},
                    WriteCase{-0.0, "0"}, WriteCase{0.1234567890123456, "0.123456789012346"},
                    WriteCase{0.0001, "0.0001"}, WriteCase{0.00009, "9E-05"},
                    WriteCase{-1.5e-7, "-1.5E-07"}, WriteCase{1e15, "1E+15"},
                    WriteCase{999999999999999, "999999999999999"},
                    WriteCase{0x1.ffffffffffffbp+1023, "1.79769313486231E+308"}),
    [](const auto& info) { return Testing::NameOfNumber(info.param.value); });

// At the top of the double range 15 digits would round beyond it and read back as nothing
// usable; there the text has 17 digits. Bottom: the smallest doubles keep 15.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    RangeEdges, NumberToTextTable,
    testing::Values(
        WriteCase{0x1.fffffffffffffp+1023,  "1.7976931348623157E+308"},   // largest double
        WriteCase{-0x1.fffffffffffffp+1023, "-1.7976931348623157E+308"},
        WriteCase{0x1.ffffffffffffcp+1023,  "1.7976931348623151E+308"},   // first that needs 17
        WriteCase{0x1p-1022,                "2.2250738585072E-308"},      // smallest normal
        WriteCase{0x0.0000000000001p-1022,  "4.94065645841247E-324"}),    // smallest subnormal
    [](const auto& info) { return Testing::NameOfNumber(info.param.value); });
// clang-format on

TEST(NumberText, EveryTextReadsBackAsNearlyTheSameFiniteNumber) {
    // The list holds values near the top of the range, where 15 digits would round past the
    // largest double, and the smallest normal and subnormal doubles, where reading back must not
    // fall to zero.
    for (double v : {0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023, 0x1.ffffffffffffcp+1023,
                     0x1.ffffffffffffbp+1023, 1e308, 0x1p-1022, 0x0.0000000000001p-1022}) {
        const std::string text = NumberToText(v);
        const double back = StrictTextToNumber(text);
        // back != 0 catches an underflow to zero, which the strict reader otherwise accepts, as
        // its "1e-400" row shows.
        EXPECT_TRUE(std::isfinite(back) && back != 0) << text;
        // Half a unit in the 15th significant digit is at most 5e-15 of the value, so this bound
        // allows exactly the rounding of the text.
        EXPECT_NEAR(back, v, std::abs(v) * 5e-15) << text;
    }
}

TEST(NumberText, RoundTripKeepsFifteenSignificantDigits) {
    for (double v : {591.28, 81.35, 9.822, -1.477, 0.0736, 1.0 / 3, 2.0 / 3 * 1e-9, 1e-300,
                     -6.02214076e23, 4.9e-324, 123456.789012345678}) {
        const double back = StrictTextToNumber(NumberToText(v));
        // Writing what was read must give the same text again, so a value passes through text any
        // number of times without drifting.
        EXPECT_EQ(NumberToText(back), NumberToText(v)) << v;
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << v;
    }
}

struct StrictCase {
    const char* text;
    double value;  // ignored when error != 0
    // 0 means the text is accepted with value; 13 means it is malformed; 6 means it is a number
    // too large for a double.
    int error;
};

void PrintTo(const StrictCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class StrictTextToNumberTable : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictTextToNumberTable, AcceptsOnlyAWholeNumber) {
    const auto& c = GetParam();
    if (c.error == 0) {
        EXPECT_EQ(StrictTextToNumber(c.text), c.value) << c.text;
        return;
    }
    EXPECT_TRUE(Testing::RaisesError(c.error, [&] { (void)StrictTextToNumber(c.text); })) << c.text;
}

// Blanks around the number are allowed but tabs are not. "1e-400" reads as 0 while "1e400"
// overflows, and "123456789e301" overflows even though its exponent is below 308.
INSTANTIATE_TEST_SUITE_P(
    Published, StrictTextToNumberTable,
    testing::Values(StrictCase{"3564087.91", 3564087.91, 0}, StrictCase{" 28.59 ", 28.59, 0},
                    StrictCase{"-5", -5, 0}, StrictCase{"1E3", 1000, 0}, StrictCase{".5", 0.5, 0},
                    StrictCase{"+2.", 2, 0}, StrictCase{"1e-400", 0, 0},
                    StrictCase{"28.59 m", 0, 13}, StrictCase{"", 0, 13}, StrictCase{"   ", 0, 13},
                    StrictCase{"591,28", 0, 13}, StrictCase{"1.2.3", 0, 13},
                    StrictCase{"1E", 0, 13}, StrictCase{".", 0, 13}, StrictCase{"-", 0, 13},
                    StrictCase{"\t28.59", 0, 13}, StrictCase{"28.59\t", 0, 13},
                    StrictCase{"--5", 0, 13}, StrictCase{"+-5", 0, 13}, StrictCase{"&H10", 0, 13},
                    StrictCase{"nan", 0, 13}, StrictCase{"inf", 0, 13}, StrictCase{"1e400", 0, 6},
                    StrictCase{"-1e400", 0, 6}, StrictCase{"123456789e301", 0, 6}),
    [](const auto& info) { return Testing::NameOfText(info.param.text); });

struct CommaCase {
    const char* text;
    // The expected text after conversion: only that text is then handed to the strict reader.
    const char* read;  // the text the windows read
};

class DecimalCommaTable : public testing::TestWithParam<CommaCase> {};

// A text with exactly one comma and no point has the comma replaced. Any other text is returned
// unchanged, so "3,564,087" (two commas) and "3.564,91" (a comma beside a point) stay as they are,
// while "," alone becomes ".".
TEST_P(DecimalCommaTable, OneCommaWithoutPointIsTheDecimalSeparator) {
    EXPECT_EQ(DecimalCommaAsPoint(GetParam().text), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalCommaTable,
    testing::Values(CommaCase{"3564087,91", "3564087.91"}, CommaCase{" 28,59 ", " 28.59 "},
                    CommaCase{"-0,5", "-0.5"}, CommaCase{"54 4 19,77", "54 4 19.77"},
                    CommaCase{"3564087.91", "3564087.91"},
                    CommaCase{"3,564,087.91", "3,564,087.91"}, CommaCase{"3,564,087", "3,564,087"},
                    CommaCase{"3.564,91", "3.564,91"}, CommaCase{",", "."}, CommaCase{"", ""}),
    [](const auto& info) { return Testing::NameOfText(info.param.text); });

}  // namespace
}  // namespace TextRules
