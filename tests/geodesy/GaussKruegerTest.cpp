#include <cmath>
#include <numbers>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/Constants.hpp"
#include "geodesy/GaussKrueger.hpp"
#include "geodesy/RuntimeError.hpp"

#include "ExpectError.hpp"
#include "TableRows.hpp"

namespace Geodesy {
namespace {

// ---- Forward projection ---------------------------------------------------------------------
// Expected values "cct": PROJ 9.1.1's exact transverse Mercator on the program's Bessel
// ellipsoid, which the series matches to 0.08 mm at these points (one command):
//   echo "LON LAT 0" | cct -d 7 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad
//       +step +proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +a=6377397.15508 +rf=299.15281535
// They agree with the published table to the millimetre. Rows "pinned" hold today's results to
// the last bit: a change of any constant or of the order of evaluation fails them.

constexpr const char* kCct = "cct";
constexpr const char* kPinned = "pinned";

struct ForwardRow {
    const char* name;
    double phiDeg, lDeg;  // input, degrees
    double y, x;          // expected, metres
    double tolerance;     // metres
    const char* source;
};

void PrintTo(const ForwardRow& r, std::ostream* os) {
    *os << r.name << " (" << r.source << ")";
}

class Bessel2GKTable : public testing::TestWithParam<ForwardRow> {};

TEST_P(Bessel2GKTable, MatchesTheExpectedGrid) {
    const auto& r = GetParam();
    double y = 0, x = 0;
    Bessel2GK(r.phiDeg / RhoDeg, r.lDeg / RhoDeg, y, x);
    EXPECT_NEAR(y, r.y, r.tolerance) << r.source;
    EXPECT_NEAR(x, r.x, r.tolerance) << r.source;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Bessel2GKTable, testing::Values(
    //         name                 phi     l       y (m)                 x (m)                tol    source
    ForwardRow{"Lat54East0_98",     54,     0.98,   64255.4154344,        5985742.1283793,     1e-4,  kCct},
    ForwardRow{"Lat47_5West1_2",    47.5,   -1.2,   -90400.7326160,       5262996.7610272,     1e-4,  kCct},
    ForwardRow{"Lat53_55East1_5",   53.55,  1.5,    99405.9223264,        5936264.7335148,     1e-4,  kCct},
    ForwardRow{"CentralMeridian",   50,     0,      0,                    5540279.5422391,     1e-4,  kCct},
    ForwardRow{"Equator",           0,      1,      111312.2674593,       0,                   1e-4,  kCct},
    ForwardRow{"SouthMirror",       -54,    0.98,   64255.4154344,        -5985742.1283793,    1e-4,  kCct},
    ForwardRow{"WestMirror",        54,     -0.98,  -64255.4154344,       5985742.1283793,     1e-4,  kCct},
    ForwardRow{"Lat54East0_98Bits", 54,     0.98,   64255.415433625814,   5985742.12830362,    0,     kPinned},
    ForwardRow{"Lat47_5West1_2Bits",47.5,   -1.2,   -90400.732614856315,  5262996.7609603014,  0,     kPinned}),
    Testing::RowName());
// clang-format on

TEST(Bessel2GK, CentralMeridianAndEquatorAreExact) {
    double y = 1, x = 1;
    Bessel2GK(50 / RhoDeg, 0, y, x);
    EXPECT_EQ(y, 0.0);  // exactly, not merely small
    Bessel2GK(0, 1 / RhoDeg, y, x);
    EXPECT_EQ(x, 0.0);
}

TEST(Bessel2GK, IsOddAndEvenInLatitudeAndLongitude) {
    for (double phiDeg = 0; phiDeg <= 85; phiDeg += 8.5) {
        for (double lDeg = 0.25; lDeg <= 4; lDeg += 1.25) {
            const double phi = phiDeg / RhoDeg, l = lDeg / RhoDeg;
            double y = 0, x = 0, yl = 0, xl = 0, yp = 0, xp = 0;
            Bessel2GK(phi, l, y, x);
            Bessel2GK(phi, -l, yl, xl);
            Bessel2GK(-phi, l, yp, xp);
            SCOPED_TRACE(testing::Message() << "phi " << phiDeg << " l " << lDeg);
            EXPECT_NEAR(yl, -y, 1e-8);
            EXPECT_EQ(xl, x);
            EXPECT_NEAR(xp, -x, 1e-8);
            EXPECT_EQ(yp, y);
        }
    }
}

TEST(Bessel2GK, EquatorAtQuarterCircleEndsInDivisionByZero) {
    for (double l : {GaussKruegerPi / 2, -GaussKruegerPi / 2, std::numbers::pi / 2, -std::numbers::pi / 2}) {
        double y = 0, x = 0;
        std::string description;
        EXPECT_TRUE(Testing::RaisesError(
            11, [&] { Bessel2GK(0, l, y, x); }, &description))
            << "l = " << l;
        EXPECT_EQ(description, "Division durch Null");
    }
}

// ---- Inverse projection ---------------------------------------------------------------------
// Expected values "cct": the inverse of PROJ 9.1.1's exact transverse Mercator about the zone's
// central meridian LON0 = ZONE·3° east with false easting X0 = ZONE·1,000,000 + 500,000 m
// (one command):
//   echo "EASTING NORTHING 0" | cct -d 12 -I +proj=pipeline +step +proj=unitconvert
//       +xy_in=deg +xy_out=rad +step +proj=tmerc +lat_0=0 +lon_0=LON0 +k=1 +x_0=X0 +y_0=0
//       +a=6377397.15508 +rf=299.15281535
// The series lies within 7e-10° of it near the meridian and 1.3e-9° at 4.5°–5° from it.
// Iterations: today's counts (9, 1, 5 and 49 are also the published ones).

struct InverseRow {
    const char* name;
    double easting, northing;    // input, metres
    double latitude, longitude;  // expected, degrees
    int iterations;              // expected
    double tolerance;            // degrees
    const char* source;
};

void PrintTo(const InverseRow& r, std::ostream* os) {
    *os << r.name << " (" << r.source << ")";
}

class GK2BesselTable : public testing::TestWithParam<InverseRow> {};

TEST_P(GK2BesselTable, MatchesTheExpectedGeographicCoordinates) {
    const auto& r = GetParam();
    double lat = 0, lon = 0;
    const int iterations = GK2Bessel(r.easting, r.northing, lat, lon);
    EXPECT_NEAR(lat, r.latitude, r.tolerance) << r.source;
    EXPECT_NEAR(lon, r.longitude, r.tolerance) << r.source;
    EXPECT_EQ(iterations, r.iterations);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, GK2BesselTable, testing::Values(
    //         name                  easting      northing       latitude (°)          longitude (°)        iter  tol    source
    InverseRow{"WindowDefault",      3564087.91,  5993949.046,   54.073751701873,      9.979176962865,      9,    1e-9,  kCct},
    InverseRow{"Origin",             3500000,     0,             0,                    9,                   1,    1e-9,  kCct},
    InverseRow{"CentralMeridian",    3500000,     5993949.046,   54.077736403936,      9,                   5,    1e-9,  kCct},
    InverseRow{"WestMirror",         3435912.09,  5993949.046,   54.073751701873,      8.020823037135,      9,    1e-9,  kCct},
    InverseRow{"SouthMirror",        3564087.91,  -5993949.046,  -54.073751701873,     9.979176962865,      9,    1e-9,  kCct},
    InverseRow{"Zone0FarWest",       0,           0,             0,                    -4.487471637980,     49,   2e-9,  kCct},
    InverseRow{"Zone3FarWest",       3000000,     0,             0,                    4.512528362020,      49,   2e-9,  kCct},
    InverseRow{"ZoneMinus1",         -100000,     5000000,       45.027079270973,      2.076135608033,      10,   2e-9,  kCct},
    InverseRow{"Zone5",              5432100,     5900000,       53.229184016219,      13.983106805850,     8,    1e-9,  kCct},
    InverseRow{"WindowDefaultBits",  3564087.91,  5993949.046,   54.073751702553835,   9.9791769628927032,  9,    0,     kPinned},
    InverseRow{"ZoneMinus1Bits",     -100000,     5000000,       45.027079272214451,   2.0761356075854431,  10,   0,     kPinned},
    InverseRow{"Zone5Bits",          5432100,     5900000,       53.229184016889008,   13.983106805822082,  8,    0,     kPinned}),
    Testing::RowName());
// clang-format on

TEST(GK2Bessel, ExactOnTheCentralMeridianAndAtTheOrigin) {
    double lat = 1, lon = 1;
    GK2Bessel(3500000, 0, lat, lon);
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(lon, 9.0);
    GK2Bessel(3500000, 5993949.046, lat, lon);
    EXPECT_EQ(lon, 9.0);
}

TEST(GK2Bessel, ForwardAfterInverseReproducesTheGrid) {
    double lat = 0, lon = 0;
    GK2Bessel(3564087.91, 5993949.046, lat, lon);
    double y = 0, x = 0;
    Bessel2GK(lat / RhoDeg, (lon - 9) / RhoDeg, y, x);
    EXPECT_NEAR(y + 3500000, 3564087.91, 1e-6);
    EXPECT_NEAR(x, 5993949.046, 1e-6);

    Bessel2GK(54 / RhoDeg, 0.98 / RhoDeg, y, x);
    GK2Bessel(y + 3500000, x, lat, lon);
    EXPECT_NEAR(lat, 54, 1e-11);
    EXPECT_NEAR(lon, 9.98, 1e-11);
}

TEST(GK2Bessel, ForwardAfterInverseHoldsAcrossTheZone) {
    for (double northing = -9000000; northing <= 9000000; northing += 750000) {
        for (double offset = -499000; offset <= 499000; offset += 83000) {
            double lat = 0, lon = 0, y = 0, x = 0;
            GK2Bessel(3500000 + offset, northing, lat, lon);
            Bessel2GK(lat / RhoDeg, (lon - 9) / RhoDeg, y, x);
            SCOPED_TRACE(testing::Message() << "northing " << northing << " offset " << offset);
            EXPECT_LT(std::abs(x - northing) + std::abs(y - offset), 1e-5);
        }
    }
}

void ExpectOutsideRange(double easting, double northing) {
    double lat = 0, lon = 0;
    std::string description;
    EXPECT_TRUE(Testing::RaisesError(
        1001, [&] { GK2Bessel(easting, northing, lat, lon); }, &description))
        << easting << ", " << northing;
    EXPECT_EQ(description, "Der Punkt liegt außerhalb des berechenbaren Bereichs");
}

TEST(GK2Bessel, NorthingBeyondThePoleEndsAtOnce) {
    // 6,350,000·π/2 = 9,974,556.675 m: the first estimate lies beyond the pole. Without the
    // bound an offset of exactly 0 would walk on by π per iteration forever.
    for (double northing : {9974556.7, -9974556.7, 1.2e7, -1e300})
        for (double easting : {3500000.0, 3500001.0, 3999999.0})
            ExpectOutsideRange(easting, northing);
}

TEST(GK2Bessel, SlowPointsNearThePoleStillSettle) {
    double lat = 0, lon = 0;
    const int iterations = GK2Bessel(3504466.8359, 9974500, lat, lon);
    EXPECT_GT(iterations, 2500);
    EXPECT_LT(iterations, GK2BesselIterationLimit / 10);
    EXPECT_NEAR(lat, 89.76, 0.01);
    EXPECT_EQ(GK2Bessel(3500000, 9974556.6, lat, lon), 6);  // just below the bound
}

TEST(GK2Bessel, LargeOffsetsNearThePoleRunOffIntoAnError) {
    double lat = 0, lon = 0;
    EXPECT_THROW(GK2Bessel(3999999, 9974000, lat, lon), RuntimeError);
}

}  // namespace
}  // namespace Geodesy
