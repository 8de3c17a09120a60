#include <cmath>
#include <optional>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/Constants.hpp"
#include "geodesy/Pipelines.hpp"
#include "geodesy/RuntimeError.hpp"

#include "DefaultParameters.hpp"
#include "TableRows.hpp"

namespace Geodesy {
namespace {

using Testing::DefaultParameters;

constexpr double kMm01 = 0.00005;   // 0.1 mm, the precision of the published figures
constexpr double kDeg1e10 = 5e-11;  // 1e-10 degree

// Expected values "cct": PROJ 9.1.1 running the same chain on the program's ellipsoids, with
// the exact transverse Mercator (each command on one line):
//   TM="+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +a=6377397.15508 +rf=299.15281535"
//   H="+x=591.28 +y=81.35 +z=396.39 +s=9.822 +rx=-1.477 +ry=0.0736 +rz=1.458
//      +convention=coordinate_frame"       (the negated values for WGS2GK; no step for zero)
//   GK2WGS84: echo "E N H" | cct -d 12 +proj=pipeline +step +inv $TM +step +proj=cart
//       +a=6377397.15508 +rf=299.15281535 +step +proj=helmert $H +step +inv +proj=cart
//       +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg
//   WGS2GK:   echo "LON LAT H" | cct -d 9 +proj=pipeline +step +proj=unitconvert +xy_in=deg
//       +xy_out=rad +step +proj=cart +ellps=WGS84 +step +proj=helmert $H +step +inv +proj=cart
//       +a=6377397.15508 +rf=299.15281535 +step $TM
// The program stays within 7e-10° and 0.08 mm of them. They agree with the published
// figures of the two conversions (to 1e-10° and 0.1 mm). Rows "pinned" hold today's results to
// the last bit: the windows show them, and a change of any constant or iteration count fails.

constexpr const char* kCct = "cct";
constexpr const char* kPinned = "pinned";

struct GK2WGS84Row {
    const char* name;
    ShiftParameterSet params;
    double easting, northing, height;  // input, metres
    double latDeg, lonDeg, wgsHeight;  // expected
    double degTolerance, hTolerance;
    const char* source;
};

void PrintTo(const GK2WGS84Row& r, std::ostream* os) {
    *os << r.name << " (" << r.source << ")";
}

class GK2WGS84Table : public testing::TestWithParam<GK2WGS84Row> {};

TEST_P(GK2WGS84Table, GivesTheExpectedPoint) {
    const auto& r = GetParam();
    double lat = 0, lon = 0, h = 0;
    GK2WGS84(r.easting, r.northing, r.height, r.params, lat, lon, h);
    EXPECT_NEAR(lat * RhoDeg, r.latDeg, r.degTolerance) << r.source;
    EXPECT_NEAR(lon * RhoDeg, r.lonDeg, r.degTolerance) << r.source;
    EXPECT_NEAR(h, r.wgsHeight, r.hTolerance) << r.source;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, GK2WGS84Table, testing::Values(
    //          name                   params             easting      northing     height  lat (°)              lon (°)              h (m)                tol (°)  tol (m)  source
    GK2WGS84Row{"WindowDefault",       DefaultParameters, 3564087.91,  5993949.046, 28.59,  54.072159614531,     9.977881707841,      65.773018256761,     1e-9,    1e-5,    kCct},
    GK2WGS84Row{"HeightZero",          DefaultParameters, 3564087.91,  5993949.046, 0,      54.072159606985,     9.977881706332,      37.182737457566,     1e-9,    1e-5,    kCct},
    GK2WGS84Row{"ZeroParameters",      {},                3564087.91,  5993949.046, 28.59,  54.074320020306,     9.979176962865,      -667.701989711262,   1e-9,    1e-5,    kCct},
    GK2WGS84Row{"WindowDefaultBits",   DefaultParameters, 3564087.91,  5993949.046, 28.59,  54.07215961521193,   9.9778817078688515,  65.773018253967166,  0,       0,       kPinned},
    GK2WGS84Row{"ZeroParametersBits",  {},                3564087.91,  5993949.046, 28.59,  54.074320020986846,  9.9791769628927049,  -667.7019897159189,  0,       0,       kPinned}),
    Testing::RowName());
// clang-format on

TEST(GK2WGS84, UsesTheSetPassedOnEachCallAndKeepsNoneOfAnEarlierCall) {
    double lat = 0, lon = 0, h = 0;
    GK2WGS84(3564087.91, 5993949.046, 28.59, ShiftParameterSet{}, lat, lon, h);
    EXPECT_EQ(h, -667.7019897159189);
    GK2WGS84(3564087.91, 5993949.046, 28.59, DefaultParameters, lat, lon, h);
    EXPECT_EQ(h, 65.773018253967166);
}

struct WGS2GKRow {
    const char* name;
    ShiftParameterSet params;
    double latDeg, lonDeg, height;           // input
    double easting, northing, besselHeight;  // expected, metres
    double tolerance;                        // metres
    const char* source;
};

void PrintTo(const WGS2GKRow& r, std::ostream* os) {
    *os << r.name << " (" << r.source << ")";
}

class WGS2GKTable : public testing::TestWithParam<WGS2GKRow> {};

TEST_P(WGS2GKTable, GivesTheExpectedPointInZone3) {
    const auto& r = GetParam();
    double e = 0, n = 0, h = 0;
    WGS2GK(r.latDeg / RhoDeg, r.lonDeg / RhoDeg, r.height, r.params, 3, e, n, h);
    EXPECT_NEAR(e, r.easting, r.tolerance) << r.source;
    EXPECT_NEAR(n, r.northing, r.tolerance) << r.source;
    EXPECT_NEAR(h, r.besselHeight, r.tolerance) << r.source;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, WGS2GKTable, testing::Values(
    //        name                  params             lat (°)     lon (°)    h (m)   easting (m)          northing (m)         height (m)           tol    source
    WGS2GKRow{"WindowDefault",      DefaultParameters, 54.0721596, 9.9778816, 65.78,  3564087.910135589,   5993949.045639699,   28.590226829,        1e-4,  kCct},
    WGS2GKRow{"ZeroParameters",     {},                54.0721596, 9.9778816, 65.78,  3564006.453115184,   5993707.449273619,   762.074374680,       1e-4,  kCct},
    WGS2GKRow{"West6_5InZone3",     DefaultParameters, 51,         6.5,       100,    3324593.006880582,   5654621.561127121,   53.634190410,        1e-4,  kCct},
    WGS2GKRow{"East13_5InZone3",    DefaultParameters, 51,         13.5,      100,    3815896.507501064,   5661293.425088546,   55.350642436,        1e-4,  kCct},
    WGS2GKRow{"WindowDefaultBits",  DefaultParameters, 54.0721596, 9.9778816, 65.78,  3564087.910134777,   5993949.0455646617,  28.590227828361094,  0,     kPinned},
    WGS2GKRow{"West6_5InZone3Bits", DefaultParameters, 51,         6.5,       100,    3324593.006882268,   5654621.5610534502,  53.634190558455884,  0,     kPinned}),
    Testing::RowName());
// clang-format on

TEST(WGS2GK, ZoneThreeResultFarOutsideItsStripConvertsBack) {
    double e = 0, n = 0, h = 0, lat = 0, lon = 0, hw = 0;
    WGS2GK(51 / RhoDeg, 6.5 / RhoDeg, 100, DefaultParameters, 3, e, n, h);
    GK2WGS84(e, n, h, DefaultParameters, lat, lon, hw);
    EXPECT_NEAR(lat * RhoDeg, 51.0000000113, kDeg1e10);
    EXPECT_NEAR(lon * RhoDeg, 6.5000000980, kDeg1e10);
    EXPECT_NEAR(hw, 99.9929, kMm01);
}

TEST(WGS2GK, ThereAndBackIsOffByTheNegatedSetOnly) {
    double lat = 0, lon = 0, h = 0, e = 0, n = 0, hb = 0;
    GK2WGS84(3564087.91, 5993949.046, 28.59, DefaultParameters, lat, lon, h);
    WGS2GK(lat, lon, h, DefaultParameters, 3, e, n, hb);
    EXPECT_NEAR(e - 3564087.91, 0.0072, kMm01);
    EXPECT_NEAR(n - 5993949.046, 0.0014, kMm01);
    EXPECT_NEAR(hb - 28.59, -0.0068, kMm01);
}

// The zone nearest to the Bessel longitude: its number is the easting's millions.
struct ZoneRow {
    const char* name;
    double longitude;         // input, degrees; latitude 51°, height 100 m
    std::optional<int> zone;  // input, nothing: the nearest
    int expectedZone;
};

void PrintTo(const ZoneRow& r, std::ostream* os) {
    *os << r.name;
}

class WGS2GKZones : public testing::TestWithParam<ZoneRow> {};

TEST_P(WGS2GKZones, EastingCarriesTheZoneAndConvertsBack) {
    const auto& r = GetParam();
    double e = 0, n = 0, h = 0, lat = 0, lon = 0, hw = 0;
    WGS2GK(51 / RhoDeg, r.longitude / RhoDeg, 100, DefaultParameters, r.zone, e, n, h);
    EXPECT_EQ(std::floor(e / 1000000), r.expectedZone);
    GK2WGS84(e, n, h, DefaultParameters, lat, lon, hw);
    EXPECT_NEAR(lon * RhoDeg, r.longitude, 1e-6);
    EXPECT_NEAR(lat * RhoDeg, 51, 1e-6);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, WGS2GKZones, testing::Values(
    //      name              longitude  zone          expected zone
    ZoneRow{"Auto6_5",        6.5,       std::nullopt, 2},
    ZoneRow{"Auto9_9",        9.9,       std::nullopt, 3},
    ZoneRow{"Auto14",         14,        std::nullopt, 5},
    ZoneRow{"Chosen2",        6.5,       2,            2},
    ZoneRow{"Chosen4",        14,        4,            4}),
    Testing::RowName());
// clang-format on

TEST(NearestZone, RoundsToTheNearestCentralMeridian) {
    EXPECT_EQ(NearestZone(6.5 / RhoDeg), 2);
    EXPECT_EQ(NearestZone(7.4 / RhoDeg), 2);
    EXPECT_EQ(NearestZone(7.6 / RhoDeg), 3);
    EXPECT_EQ(NearestZone(-1 / RhoDeg), 0);
    EXPECT_EQ(NearestZone(-2 / RhoDeg), -1);
}

TEST(Pipelines, FailuresTravelAsRuntimeErrors) {
    double a = 0, b = 0, c = 0;
    EXPECT_THROW(GK2WGS84(3500000, 1e7, 0, DefaultParameters, a, b, c), RuntimeError);
    EXPECT_THROW(WGS2GK(0.5, 0.1, 1e308, DefaultParameters, 3, a, b, c), RuntimeError);  // overflow
}

}  // namespace
}  // namespace Geodesy
