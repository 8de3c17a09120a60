/*
 * Checks two number-to-text functions of Geodesy against fixed tables. SignedNumberText is
 * compared with texts covering signs, zero, fifteen-digit values and the exponent form.
 * FormatFixed is compared character for character for integer widths w and decimals d, including
 * values that grow past w or turn into blanks. Further tests check its length over many values,
 * its last formatted value, its negatives, and the arguments and values that raise a numbered
 * error through Testing::RaisesError.
 */
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/FixedText.hpp"
#include "geodesy/RuntimeError.hpp"

#include "ExpectError.hpp"
#include "TableRows.hpp"

namespace Geodesy {
namespace {

// One row: a value and the exact text SignedNumberText must return for it.
struct TextCase {
    double v;
    const char* text;
};

// GoogleTest prints a failing row with this, showing the value alone.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.v;
}

class SignedNumberTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(SignedNumberTextTable, WritesFifteenDigitsWithASignPosition) {
    EXPECT_EQ(SignedNumberText(GetParam().v), GetParam().text);
}

// Non-negative values start with a blank where a negative one has its minus, and -0.0 gets the
// blank too; past fifteen digits the value switches to the exponent form.
INSTANTIATE_TEST_SUITE_P(Published, SignedNumberTextTable,
                         testing::Values(TextCase{54.072159601, " 54.072159601"},
                                         TextCase{-7, "-7"}, TextCase{0, " 0"},
                                         TextCase{-0.0, " 0"},  // negative zero: no sign
                                         TextCase{123456789012345, " 123456789012345"},
                                         TextCase{1234567890123456, " 1.23456789012346E+15"},
                                         TextCase{2.5e15, " 2.5E+15"}, TextCase{-1e100, "-1E+100"},
                                         TextCase{0.05, " 0.05"}),
                         [](const auto& info) { return Testing::NameOfNumber(info.param.v); });

// w places for sign and integer digits, a point and d decimals: "  54.0721596010" is 4 + 1 + 10 =
// 15 characters. note explains the row and is printed on failure.
struct FixedCase {
    double x;
    int w, d;
    const char* text;
    const char* note;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.x << " w " << c.w << " d " << c.d;
}

class FormatFixedTable : public testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTable, MatchesCharacterForCharacter) {
    const auto& c = GetParam();
    // The int fields are narrowed to the 16-bit types FormatFixed takes; every table width
    // survives the cast.
    EXPECT_EQ(FormatFixed(c.x, static_cast<std::int16_t>(c.w), static_cast<std::int16_t>(c.d)),
              c.text)
        << c.note;
}

// Expected texts: the published worked examples; the rows marked "grows" are where a value
// wider than w keeps its sign and digits instead of losing its leading characters.
INSTANTIATE_TEST_SUITE_P(
    Published, FormatFixedTable,
    testing::Values(
        FixedCase{54.0721596, 4, 10, "  54.0721596010", "latitude, the nudge shows"},
        FixedCase{-54.0721596, 4, 10, " -54.0721596010", "negative"},
        FixedCase{47.123456789, 4, 10, "  47.1234567900", "nudge carries into 9th decimal"},
        FixedCase{0.5, 4, 10, "   0.5000000000", "below 1"},
        FixedCase{0.12345678905, 4, 10, "   0.1234567890", "half goes toward zero"},
        FixedCase{0, 4, 10, "   0.0000000000", "zero"},
        FixedCase{28.59, 5, 3, "   28.590", "height"},
        FixedCase{123.4567, 5, 3, "  123.457", "away from zero"},
        FixedCase{-12.3456, 5, 3, "  -12.346", "negative, away from zero"},
        FixedCase{0.05, 5, 3, "    0.050", "zero after the point"},
        FixedCase{-0.5, 5, 3, "   -0.500", "negative below 1"},
        FixedCase{0.99999, 5, 3, "    1.000", "rounds up to 1"},
        FixedCase{2.0005, 5, 3, "    2.000", "half a unit toward zero"},
        FixedCase{2.00051, 5, 3, "    2.001", "over 0.5001 away from zero"},
        FixedCase{3564087.91, 9, 3, "  3564087.910", "easting"},
        FixedCase{5993949.046, 9, 3, "  5993949.046", "northing"},
        FixedCase{28.59, 9, 3, "       28.590", "height"},
        FixedCase{12345.678, 4, 3, "12345.678", "grows: no digit lost"},
        FixedCase{-1234.5, 4, 3, "-1234.500", "grows: no sign lost"},
        FixedCase{1e13, 9, 3, "10000000000000.000", "grows: 10^13 is formatted"},
        FixedCase{2e13, 9, 3, "             ", "above 10^13: blanks"},
        FixedCase{2e13, 4, 10, "               ", "above 10^13: blanks"},
        FixedCase{-2.5e15, 9, 3, "-2500000000000000.000", "grows: plain digits, no exponent"},
        FixedCase{54.7, 4, 0, "  55", "no decimals"},
        FixedCase{2.5, 4, 0, "   2", "no decimals, half toward zero"},
        FixedCase{-54.7, 4, 0, " -55", "no decimals, negative"},
        FixedCase{12345.6, 4, 0, "12346", "grows: no decimals"},
        FixedCase{2e13, 4, 0, "    ", "no decimals, above 10^13"},
        FixedCase{-0.0001, 5, 3, "    0.000", "negative rounding to zero: no sign"},
        FixedCase{-0.3, 4, 0, "   0", "negative rounding to zero, no decimals"},
        FixedCase{-1234.5, 5, 3, "-1234.500", "exactly fills w with its sign"}),
    [](const auto& info) {
        const FixedCase& c = info.param;
        // The value alone would repeat: 2e13, 28.59 and -1234.5 each appear with several w and d,
        // and GoogleTest rejects repeated parameter names.
        return Testing::NameOfNumber(c.x) + "_W" + std::to_string(c.w) + "_D" + std::to_string(c.d);
    });

// For each value that fits, the text is exactly w + 1 + d characters: 15 for w 4, d 10; 9 for w 5,
// d 3; 13 for w 9, d 3.
TEST(FormatFixed, CallersWidthsHoldForEveryValueThatFits) {
    for (double x : {0.0, 1e-12, -0.00049, 0.9999, 9.99995, -89.9999999999, 179.99999999999,
                     9999.99999999, -999.9999999, 3564087.91, 99999.9994, -9999.9994, 1e13,
                     std::nextafter(1e13, 1e14), 5e13}) {
        SCOPED_TRACE(testing::Message() << "x " << x);
        // Fits when sign and integer digits need at most w places (or the value is blanked).
        const auto fits = [x](double limit) { return (x > -limit / 10 && x < limit) || x > 1e13; };
        // Each limit is 10^w less half a unit of the last decimal (5e-11 for ten decimals), so
        // 9999.99999999 still fits. A negative value has one place fewer for digits, hence
        // -limit/10. 1e13 is neither below a limit nor above 1e13, so it is not checked, because
        // it grows.
        if (fits(1e4 - 5e-11)) {
            EXPECT_EQ(FormatFixed(x, 4, 10).size(), 15u);
        }
        if (fits(1e5 - 5e-4)) {
            EXPECT_EQ(FormatFixed(x, 5, 3).size(), 9u);
        }
        if (fits(1e9 - 5e-4)) {
            EXPECT_EQ(FormatFixed(x, 9, 3).size(), 13u);
        }
    }
}

TEST(FormatFixed, TenToTheThirteenIsTheLastFormattedValue) {
    // 10^13 is still written out, wider than w allows; the next double above it gives w + 1 + d
    // blanks for both width pairs.
    EXPECT_EQ(FormatFixed(1e13, 4, 10), "10000000000000.0000000000");
    EXPECT_EQ(FormatFixed(std::nextafter(1e13, 2e13), 4, 10), std::string(15, ' '));
    EXPECT_EQ(FormatFixed(std::nextafter(1e13, 2e13), 9, 3), std::string(13, ' '));
}

TEST(FormatFixed, NegativeValuesAreNeverBlankedAndKeepAllDigits) {
    // Blanking applies only above 10^13: -2e13 keeps its sign and digits, and beyond fifteen
    // significant digits the rest are zeros, not an exponent.
    EXPECT_EQ(FormatFixed(-2e13, 9, 3), "-20000000000000.000");
    EXPECT_EQ(FormatFixed(-1.234567890123456e20, 4, 0), "-123456789012346000000");
}

// Wraps RaisesError so that a failure names the arguments; number is the error number the call
// must raise, and the text returned is discarded.
testing::AssertionResult FormatRaises(double x, int w, int d, int number) {
    return Testing::RaisesError(number,
                                [=] {
                                    (void)FormatFixed(x, static_cast<std::int16_t>(w),
                                                      static_cast<std::int16_t>(d));
                                })
           << " for " << x << ", " << w << ", " << d;
}

TEST(FormatFixed, ArgumentsAndValuesBeyondItsRangeRaise) {
    EXPECT_TRUE(FormatRaises(1, -1, 3, 5));     // negative width
    EXPECT_TRUE(FormatRaises(1, 32767, 3, 6));  // width beyond 16 bits
    // w and d each fit in 16 bits, yet w + 1 + d = 30000 + 1 + 2767 = 32768, one past the largest
    // 16-bit value.
    EXPECT_TRUE(FormatRaises(1, 30000, 2767, 6));
    EXPECT_TRUE(FormatRaises(-1.8e298, 4, 10, 6));  // y·10^d overflows
    EXPECT_TRUE(FormatRaises(std::numeric_limits<double>::quiet_NaN(), 4, 10, 5));
    EXPECT_TRUE(FormatRaises(-std::numeric_limits<double>::infinity(), 4, 10, 6));
    // With d 10, 1.7e298 times 10^10 is 1.7e308, below the largest double, while 1.8e298 above
    // gives 1.8e308 and overflows; width 0 lets the text grow to full length.
    EXPECT_EQ(FormatFixed(-1.7e298, 0, 10).substr(0, 5), "-1700");  // still within range
}

}  // namespace
}  // namespace Geodesy
