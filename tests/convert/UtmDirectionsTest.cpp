// korvan-convert's UTM directions: the options that choose the zone and its place in the
// easting, and whole lines as the program writes them. The figures are PROJ's cct:
//
//   echo "9.9 53.5 0 0" | cct -d 9 +proj=utm +zone=32 +ellps=GRS80
//   → 559698.543301646  5928270.672579937
//   echo "15.1 54.9 0 0" | cct -d 9 +proj=utm +zone=32 +ellps=GRS80   (zone 33: 506412.751650938
//   → 890926.875804893  6100716.170304682                              6083668.191398306)
//
// and the BKG's control point for BeTA2007 (Gauss-Krüger zone 2 2598417.333192 5930677.980308 is
// UTM zone 32 399340.601863 5928794.177992).

#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "TableRows.hpp"
#include "convert/CommandLine.hpp"
#include "convert/PointConversion.hpp"

namespace Convert {
namespace {

// One row of the option tests: the arguments given to ParseCommandLine and the direction, UTM zone
// and prefix flag it must yield.
struct OptionCase {
    std::string name;
    std::vector<std::string> args;
    Direction direction;
    // Empty when no zone is forced: both leaving the option out and "--utm-zone=auto" give
    // nullopt, while "32" or "33" give that zone.
    std::optional<int> utmZone;
    bool prefix;
};

class UtmOptions : public testing::TestWithParam<OptionCase> {};

// Parses one row's arguments. The reason text is printed only when parsing fails, so a row that
// should be read but is refused shows the parser's own message.
TEST_P(UtmOptions, AreRead) {
    const OptionCase& c = GetParam();
    std::string reason;
    const auto cl = ParseCommandLine(c.args, reason);
    ASSERT_TRUE(cl) << reason;
    EXPECT_EQ(cl->direction, c.direction);
    EXPECT_EQ(cl->utmZone, c.utmZone);
    EXPECT_EQ(cl->utmZonePrefix, c.prefix);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, UtmOptions, testing::Values(
    OptionCase{"GkToUtmDefaultsToAuto", {"gk2utm"},                             Direction::GkToUtm,  std::nullopt, false},
    OptionCase{"ForcedZone32",          {"wgs2utm", "--utm-zone", "32"},        Direction::WgsToUtm, 32,           false},
    OptionCase{"AutoSpelledOut",        {"wgs2utm", "--utm-zone=auto"},         Direction::WgsToUtm, std::nullopt, false},
    OptionCase{"Prefix",                {"gk2utm", "--utm-prefix", "--utm-zone", "33"}, Direction::GkToUtm, 33, true},
    OptionCase{"InputZone",             {"utm2gk", "--utm-zone", "33"},         Direction::UtmToGk,  33,           false},
    OptionCase{"UtmToWgs",              {"utm2wgs"},                            Direction::UtmToWgs, std::nullopt, false}),
    Testing::RowName{});
// clang-format on

struct RefusedCase {
    // One refused command line and a piece of the reason it must give, usually the name of the
    // option at fault.
    std::string name;
    std::vector<std::string> args;
    std::string reason;  // a part of the message
};

class UtmOptionsRefused : public testing::TestWithParam<RefusedCase> {};

// A refusal must do two things: return no command line, and name the option in its reason. Zones 0
// and 61 and the word "x" are refused here, while 32 and 33 are read in the rows above.
TEST_P(UtmOptionsRefused, WithAReason) {
    const RefusedCase& c = GetParam();
    std::string reason;
    EXPECT_FALSE(ParseCommandLine(c.args, reason).has_value());
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, UtmOptionsRefused, testing::Values(
    RefusedCase{"ZoneZero",            {"wgs2utm", "--utm-zone", "0"},  "--utm-zone"},
    RefusedCase{"Zone61",              {"wgs2utm", "--utm-zone", "61"}, "--utm-zone"},
    RefusedCase{"ZoneWord",            {"wgs2utm", "--utm-zone", "x"},  "--utm-zone"},
    RefusedCase{"UtmZoneWithoutUtm",   {"gk2wgs", "--utm-zone", "32"},  "--utm-zone"},
    RefusedCase{"PrefixForUtmInput",   {"utm2gk", "--utm-prefix"},      "--utm-prefix"},
    RefusedCase{"GkZoneForUtmOutput",  {"gk2utm", "--zone", "3"},       "--zone"}),
    Testing::RowName{});
// clang-format on

struct LineCase {
    // One line converted on its own: direction and format, the forced UTM zone and prefix flag,
    // the input line, the exact output and, for a failure, a piece of its message.
    std::string name;
    Direction direction;
    Format format;
    std::optional<int> utmZone;
    bool prefix;
    std::string_view line;
    std::string output;
    std::string failure;  // a part of the message; empty when the line must convert
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class UtmLines : public testing::TestWithParam<LineCase> {};

// Checks the output text whether the line converts or fails, so a failed line must still write its
// point name followed by empty fields. For example, csv gives "P4,,,\n" and fixed gives "P3" plus
// blanks.
TEST_P(UtmLines, AreWrittenAsThePointSays) {
    const LineCase& c = GetParam();
    Conversion conversion = Conversion::Of(c.direction, Testing::DefaultParameters);
    conversion.output = StyleFor(c.format, Dialect{});
    // With WgsToUtm, a forced zone 32 at 15.1° gives cct's zone-32 easting 890926.876. Without it,
    // the longitude's own zone 33 gives 506412.752.
    conversion.point.utmZone = c.utmZone;
    // The prefix puts the zone number before the easting: zone 33 and 506412.752 are written as
    // 33506412.752.
    conversion.point.utmZonePrefix = c.prefix;
    Scratch scratch;
    std::string out;
    // Header detection is off here, so a first line such as "P1 53.5 9.9 12.5" is always read as a
    // point.
    const LineResult result = ConvertLine(c.line, false, Dialect{}, conversion, scratch, out);
    EXPECT_EQ(out, c.output);
    if (c.failure.empty()) {
        EXPECT_TRUE(result.Converted()) << result.failure;
    } else {
        ASSERT_TRUE(result.Failed());
        EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
    }
}

// Short names for the directions and formats used in the rows below.
constexpr auto WGS2UTM = Direction::WgsToUtm;
constexpr auto UTM2WGS = Direction::UtmToWgs;
constexpr auto FIXED = Format::Fixed;
constexpr auto CSV = Format::Csv;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, UtmLines, testing::Values(
    LineCase{"FixedThreeDecimals", WGS2UTM, FIXED, std::nullopt, false, "P1 53.5 9.9 12.5",
             "P1    559698.543   5928270.673        12.500\n", ""},
    LineCase{"ForcedZone32EastOf12", WGS2UTM, FIXED, 32, false, "54.9 15.1 0",
             "   890926.876   6100716.170         0.000\n", ""},
    LineCase{"ZoneOfTheLongitude", WGS2UTM, FIXED, std::nullopt, false, "54.9 15.1 0",
             "   506412.752   6083668.191         0.000\n", ""},
    LineCase{"PrefixWidensTheEasting", WGS2UTM, FIXED, std::nullopt, true, "54.9 15.1 0",
             " 33506412.752   6083668.191         0.000\n", ""},
    LineCase{"ForcedZoneTooFar", WGS2UTM, FIXED, 32, false, "P3 54 22 0",
             "P3" + std::string(3 * 14, ' ') + "\n",  // three blank fields of 13 places
             "Fehler 1008: Der Punkt liegt zu weit vom Mittelmeridian der gewählten Zone entfernt"},
    LineCase{"NoSuchZoneInTheEasting", UTM2WGS, CSV, std::nullopt, false, "P4 99400000 5900000 0",
             "P4,,,\n", "Fehler 1007: Diese Zone gibt es nicht"},
    LineCase{"ImpossibleLatitude", WGS2UTM, CSV, std::nullopt, false, "P5 91 9 0", "P5,,,\n",
             "Fehler 1005: Die Breite liegt nicht zwischen -90° und 90°"}),
    Testing::RowName{});
// clang-format on

struct CsvCase {
    std::string name;
    Direction direction;
    std::optional<int> utmZone;
    std::string_view line;
    std::string pointName;       // empty for none
    std::vector<double> values;  // the three results
    double tolerance;
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class UtmCsvLines : public testing::TestWithParam<CsvCase> {};

// csv writes the shortest text of each double; these rows compare the numbers it reads back to.
TEST_P(UtmCsvLines, HoldTheNumbers) {
    // Converts to csv and reads each field back as a double, so a row can be checked to a
    // tolerance rather than against one exact text.
    const CsvCase& c = GetParam();
    Conversion conversion = Conversion::Of(c.direction, Testing::DefaultParameters);
    conversion.output = StyleFor(CSV, Dialect{});
    // For UTM input, the option gives the zone when the easting carries none. Row
    // InputZoneInTheEasting passes 32 yet expects 15.1°, the point of zone 33, so a zone written
    // into the easting takes precedence.
    conversion.point.utmZone = c.utmZone;
    Scratch scratch;
    std::string out;
    const LineResult result = ConvertLine(c.line, false, Dialect{}, conversion, scratch, out);
    ASSERT_TRUE(result.Converted()) << result.failure;
    // The line end is dropped before splitting, so that the last number does not carry a "\n" into
    // from_chars.
    ASSERT_TRUE(out.ends_with('\n')) << out;
    std::vector<std::string> fields;
    std::string_view rest(out.data(), out.size() - 1);
    // Cuts off the text up to each comma. What follows the last comma becomes the last field, so
    // "P2,a,b,c" gives four fields.
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
        fields.emplace_back(rest.substr(0, comma));
        rest.remove_prefix(comma + 1);
    }
    fields.emplace_back(rest);
    // Index of the first number: 1 when a point name leads the line, otherwise 0.
    const std::size_t first = c.pointName.empty() ? 0 : 1;
    ASSERT_EQ(fields.size(), first + 3) << out;
    if (!c.pointName.empty()) {
        EXPECT_EQ(fields[0], c.pointName);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& text = fields[first + i];
        double value = 0;
        // from_chars must use the whole field. A decimal comma or trailing characters stop it
        // early, and then the check on read.ptr fails.
        const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(read.ptr, text.data() + text.size()) << out;
        // The tolerance is per row and in the output's unit: 1e-7 for metres of easting and
        // northing, 1e-11 or 1e-9 for degrees.
        EXPECT_NEAR(value, c.values[i], c.tolerance) << out;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, UtmCsvLines, testing::Values(
    CsvCase{"Plain", WGS2UTM, std::nullopt, "54.9 15.1 0", "", {506412.751650938, 6083668.191398306, 0}, 1e-7},
    CsvCase{"InputZoneInTheEasting", UTM2WGS, 32, "P2 33506412.751650938 6083668.191398306 7", "P2",
            {54.9, 15.1, 7}, 1e-11},
    CsvCase{"InputZoneFromTheOption", UTM2WGS, 32, "890926.875804893 6100716.170304682 0", "",
            {54.9, 15.1, 0}, 1e-11},
    CsvCase{"OfficialPointSevenParametersKeepTheProjection", UTM2WGS, std::nullopt,
            "399340.601863 5928794.177992 0", "", {53.498461143331, 7.482506019176, 0}, 1e-9}),
    Testing::RowName{});
// clang-format on

}  // namespace
}  // namespace Convert
