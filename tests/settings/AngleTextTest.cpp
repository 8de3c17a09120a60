// Angle texts: the degrees-minutes-seconds forms that GPS2GK reads, and the text that Korvan
// copies. Expected readings are written out; where they are not plain decimal numbers they
// were computed in Python (IEEE doubles) by the formula in the comment, which evaluates in
// the same order as the reading rule.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "geodesy/RuntimeError.hpp"
#include "settings/AngleText.hpp"

#include "ExpectError.hpp"
#include "TableRows.hpp"

namespace TextRules {
namespace {

// Short names for the axis so each table row fits on one line; the axis decides which letters a
// text may carry, N and S for latitude, E, O and W for longitude, as the refused rows further down
// show.
constexpr AngleAxis Lat = AngleAxis::Latitude;
constexpr AngleAxis Lon = AngleAxis::Longitude;

// One row of the read table. The expected degrees are compared with ==, so they must be the exact
// double the reading rule yields. For example, 54 + 4/60 + 19.77/3600, evaluated left to right,
// gives 54.072158333333334 and not a rounded neighbour.
struct ReadCase {
    const char* name;
    const char* text;
    AngleAxis axis;
    double degrees;  // exact: compared with ==
};

// GoogleTest finds this PrintTo by argument lookup and uses it when a row fails. The failure then
// shows the row's name and its text in quotes instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << '"';
}

// A fixture without state: each ReadCase in the instantiation below becomes one test of its own.
class AngleReadTable : public testing::TestWithParam<ReadCase> {};

// The reader is called as it stands. A thrown refusal fails the row just as a different value
// would.
TEST_P(AngleReadTable, ReadsTheAngleExactly) {
    EXPECT_EQ(AngleTextToDegrees(GetParam().text, GetParam().axis), GetParam().degrees);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, AngleReadTable, testing::Values(
    //        name                         text                                axis  degrees     (source)
    // Decimal degrees: exactly as the strict number rule reads them.
    ReadCase{"Decimal",                    "54.0721596",                       Lat,  54.0721596},
    ReadCase{"DecimalWithBlanks",          "  9.9778816 ",                     Lon,  9.9778816},
    ReadCase{"DecimalExponent",            "1E1",                              Lat,  10},
    ReadCase{"DecimalNegative",            "-0.5",                             Lon,  -0.5},
    // 54 + 4/60 + 19.77/3600 = 54.072158333333334
    ReadCase{"MarksAscii",                 "54°04'19.77\"",                    Lat,  54.072158333333334},
    ReadCase{"MarksWithBlanks",            " 54° 4' 19.77\" ",                 Lat,  54.072158333333334},
    ReadCase{"MarksTwoApostrophes",        "54°4'19.77''",                     Lat,  54.072158333333334},
    ReadCase{"MarksPrimes",                "54°04′19.77″",                     Lat,  54.072158333333334},
    ReadCase{"MarksWordProcessorQuotes",   "54°04’19.77”",                     Lat,  54.072158333333334},
    ReadCase{"MarksWordProcessorTwoQuotes","54°04’19.77’’",                    Lat,  54.072158333333334},
    ReadCase{"MarksTwoPrimes",             "54°04′19.77′′",                    Lat,  54.072158333333334},
    ReadCase{"MarksMixedTypographic",      "54° 04′ 19.77’’ N",                Lat,  54.072158333333334},
    ReadCase{"MarksOrdinalForDegree",      "54º04'19.77\"",                    Lat,  54.072158333333334},
    ReadCase{"Blanks",                     "54 4 19.77",                       Lat,  54.072158333333334},
    ReadCase{"BlanksAndTabs",              "54\t04  19.77",                    Lat,  54.072158333333334},
    ReadCase{"NorthAfter",                 "54°04'19.77\"N",                   Lat,  54.072158333333334},
    ReadCase{"NorthBeforeLowerCase",       "n 54 4 19.77",                     Lat,  54.072158333333334},
    ReadCase{"SouthAfter",                 "54 4 19.77 S",                     Lat,  -54.072158333333334},
    ReadCase{"MinusSign",                  "-54°04'19.77\"",                   Lat,  -54.072158333333334},
    ReadCase{"PlusSign",                   "+54 4 19.77",                      Lat,  54.072158333333334},
    // 54 + 4.3295/60 = 54.072158333333334
    ReadCase{"DecimalMinutes",             "54°4.3295'",                       Lat,  54.072158333333334},
    ReadCase{"DecimalMinutesBlanks",       "54 4.3295",                        Lat,  54.072158333333334},
    // 54 + 4/60 = 54.06666666666667
    ReadCase{"WholeMinutes",               "54°4'",                            Lat,  54.06666666666667},
    // 9 + 58/60 + 40.37415/3600 = 9.977881708333333
    ReadCase{"EastAfter",                  "9°58'40.37415\"E",                 Lon,  9.977881708333333},
    ReadCase{"OstAfter",                   "9°58'40.37415\" O",                Lon,  9.977881708333333},
    ReadCase{"WestBefore",                 "W 9 58 40.37415",                  Lon,  -9.977881708333333},
    ReadCase{"DegreeMarkOnly",             "54.0721596°",                      Lat,  54.0721596},
    ReadCase{"DecimalWithLetter",          "6.5 E",                            Lon,  6.5},
    // 54 + 0/60 + 59.99999/3600 = 54.01666666388889
    ReadCase{"SecondsJustBelow60",         "54 0 59.99999",                    Lat,  54.01666666388889}),
    Testing::RowName());
// clang-format on

struct FailCase {
    // The row's label, printed together with the text by the PrintTo of this struct.
    const char* name;
    const char* text;
    AngleAxis axis;
    // Defaults to TypeMismatch, so only the row refused for size ("1E999", too large for a double)
    // has to name Overflow. Every other malformed text in the table expects the default.
    Geodesy::ErrorNumber error = Geodesy::ErrorNumber::TypeMismatch;
};

// Prints name and text for a failing row, the same way as for the read table.
void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << '"';
}

// Each FailCase becomes one test through the instantiation below.
class AngleFailTable : public testing::TestWithParam<FailCase> {};

TEST_P(AngleFailTable, IsRefusedWithItsErrorNumber) {
    const FailCase& c = GetParam();
    // The read is wrapped in a lambda so Testing::RaisesError can run it and compare the error
    // number. The result is cast to void because only the refusal matters here.
    EXPECT_TRUE(Testing::RaisesError(c.error, [&] { (void)AngleTextToDegrees(c.text, c.axis); }));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, AngleFailTable, testing::Values(
    //       name                          text                   axis
    FailCase{"Empty",                      "",                    Lat},
    FailCase{"BlanksOnly",                 "   ",                 Lat},
    FailCase{"CommaDecimal",               "54,0721596",          Lat},
    FailCase{"CommaInSeconds",             "54 4 19,77",          Lat},
    FailCase{"MinutesOf60",                "54 60 0",             Lat},
    FailCase{"SecondsOf60",                "54 4 60",             Lat},
    FailCase{"FractionBeforeMinutes",      "54.5 30",             Lat},
    FailCase{"FractionBeforeSeconds",      "54 4.5 30",           Lat},
    FailCase{"FourParts",                  "54 4 19 7",           Lat},
    FailCase{"MarksOutOfOrder",            "54'04°",              Lat},
    FailCase{"SecondsWithoutMinutes",      "54°19.77\"",          Lat},
    FailCase{"TypographicSecondsNoMinutes","54°19.77’’",          Lat},
    FailCase{"ThreeQuotes",                "54°04’19.77’’’",      Lat},
    FailCase{"SignAndLetter",              "-54 4 19.77 S",       Lat},
    FailCase{"TwoLetters",                 "N 54 4 19.77 N",      Lat},
    FailCase{"LongitudeLetterForLatitude", "54 4 19.77 E",        Lat},
    FailCase{"LatitudeLetterForLongitude", "9 58 40 N",           Lon},
    FailCase{"SignedMinutes",              "54 -4 19.77",         Lat},
    FailCase{"MarkAlone",                  "°",                   Lat},
    FailCase{"LetterAlone",                "N",                   Lat},
    FailCase{"Unit",                       "54.07 grad",          Lat},
    FailCase{"LineBreakInside",            "54\n4 19.77",         Lat},
    FailCase{"DecimalBeyondDoubles",       "1E999",               Lat, Geodesy::ErrorNumber::Overflow}),
    Testing::RowName());
// clang-format on

struct DmsCase {
    const char* name;
    // The input angle. The expected text has two-digit minutes and seconds and five decimals of
    // seconds. A carry from rounding moves up into minutes and degrees, so 12.9999999999 becomes
    // 13°00'00.00000". A tiny negative that rounds to zero is written without a minus.
    double degrees;
    const char* text;  // worked out with Python's exact decimal arithmetic
};

void PrintTo(const DmsCase& c, std::ostream* os) {
    *os << c.name;
}

class DmsTextTable : public testing::TestWithParam<DmsCase> {};

// -0.5 keeps its minus as "-0°30'00.00000\"", so the sign is written apart from the degree part,
// which is 0 there.
TEST_P(DmsTextTable, WritesSecondsToFiveDecimals) {
    EXPECT_EQ(DegreesToDmsText(GetParam().degrees), GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, DmsTextTable, testing::Values(
    //      name                  degrees            text
    DmsCase{"KorvanLatitude",     54.0721596162,     "54°04'19.77462\""},
    DmsCase{"KorvanLongitude",    9.9778817089,      "9°58'40.37415\""},
    DmsCase{"Negative",           -9.9778817089,     "-9°58'40.37415\""},
    DmsCase{"HalfDegreeNegative", -0.5,              "-0°30'00.00000\""},
    DmsCase{"Zero",               0,                 "0°00'00.00000\""},
    DmsCase{"TinyNegativeIsZero", -0.0000000001,     "0°00'00.00000\""},
    DmsCase{"CarryIntoDegrees",   12.9999999999,     "13°00'00.00000\""},
    DmsCase{"CarryAt180",         179.99999999999,   "180°00'00.00000\""}),
    Testing::RowName());
// clang-format on

TEST(DmsTextTest, ReadsBackWithinTheRoundingOfTheSeconds) {
    // The values mix both signs, one whose text is exact (0.25 is 0°15'00.00000") and ones whose
    // seconds must be rounded. The bound 1.5e-9 is just above half a step of the fifth decimal of
    // seconds.
    for (const double degrees : {54.0721596162, -9.9778817089, 0.25, 47.123456789}) {
        // Each text is read back as a latitude with the same reader the tables above use, so
        // writer and reader are checked against each other.
        const std::string text = DegreesToDmsText(degrees);
        // 0.000005" is 1.4e-9°.
        EXPECT_NEAR(AngleTextToDegrees(text, Lat), degrees, 1.5e-9) << text;
    }
}

}  // namespace
}  // namespace TextRules
