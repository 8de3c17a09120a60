// The plausibility of Gauss-Krüger points: the DHDN area per zone, and swapped coordinates.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/Plausibility.hpp"

namespace {

using Core::Plausibility;

struct PlausibilityCase {
    std::string name;
    double easting;
    double northing;
    Plausibility expected;
};

void PrintTo(const PlausibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class PlausibilityTest : public ::testing::TestWithParam<PlausibilityCase> {};

TEST_P(PlausibilityTest, TellsGermanPointsFromOthers) {
    const PlausibilityCase& c = GetParam();
    EXPECT_EQ(Core::GaussKruegerPlausibility(c.easting, c.northing), c.expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// clang-format off
INSTANTIATE_TEST_SUITE_P(Points, PlausibilityTest, ::testing::Values(
    // The windows' start point near Hamburg.
    PlausibilityCase{"StartPoint",              3564087.91,  5993949.046, Plausibility::InArea},
    // 51.15° N, 15.0° E (Görlitz) in zone 3, as GPS2GK gives it by default, 6° from the
    // meridian; cct +proj=tmerc +ellps=bessel +lon_0=9 +x_0=3500000 +k=1 +y_0=0.
    PlausibilityCase{"EastInZone3",             3919611.319, 5685329.871,     Plausibility::InArea},
    // The rectangles' corners belong to them; a metre outside does not.
    PlausibilityCase{"Zone2SouthWestCorner",    2436000,     5186000,     Plausibility::InArea},
    PlausibilityCase{"Zone2WestOfTheCorner",    2435999,     5186000,     Plausibility::OutsideArea},
    PlausibilityCase{"Zone5NorthEastCorner",    5557000,     6179000,     Plausibility::InArea},
    PlausibilityCase{"Zone5NorthOfTheCorner",   5557000,     6179001,     Plausibility::OutsideArea},
    PlausibilityCase{"Zone4SouthOfTheArea",     4500000,     5185999,     Plausibility::OutsideArea},
    // Zone 3 reaches to 4015000 on the paper, but 4000000 is zone 4's western edge.
    PlausibilityCase{"Zone4EastingWestEdge",    4000000,     5600000,     Plausibility::InArea},
    // The faults typed in practice: a northing of 45° N, a northing with a digit missing, and
    // easting and northing swapped.
    PlausibilityCase{"NorthingOf45Degrees",     3564087.91,  5000000,     Plausibility::OutsideArea},
    PlausibilityCase{"NorthingDigitMissing",    3564087.91,  599394.9046, Plausibility::OutsideArea},
    PlausibilityCase{"Swapped",                 5993949.046, 3564087.91,  Plausibility::Swapped},
    // Zones outside 2 to 5.
    PlausibilityCase{"Zone1",                   1700000,     5600000,     Plausibility::OutsideArea},
    PlausibilityCase{"Zone6",                   6300000,     5600000,     Plausibility::OutsideArea},
    PlausibilityCase{"NegativeEasting",         -3564087.91, 5993949.046, Plausibility::OutsideArea},
    PlausibilityCase{"NotANumber",              kNaN,        5993949.046, Plausibility::OutsideArea},
    PlausibilityCase{"Infinite",                kInfinity,   kInfinity,   Plausibility::OutsideArea}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
