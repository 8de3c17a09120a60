#include <cmath>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/Constants.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/RuntimeError.hpp"

#include "DefaultParameters.hpp"
#include "TableRows.hpp"

namespace Geodesy {
namespace {

using Testing::DefaultParameters;

// Expected values "cct": PROJ 9.1.1, one step at a time, on the program's ellipsoids (ELLIPSOID
// is +a=6377397.15508 +rf=299.15281535 for Bessel, +ellps=WGS84 for WGS84), one command each:
//   Geo2XYZ  echo "LON LAT H" | cct -d 7 +proj=pipeline +step +proj=unitconvert +xy_in=deg
//                +xy_out=rad +step +proj=cart ELLIPSOID
//   ShiftXYZ echo "X Y Z" | cct -d 7 +proj=helmert +x=DX +y=DY +z=DZ +s=DM +rx=ROTX +ry=ROTY
//                +rz=ROTZ +convention=coordinate_frame
//   XYZ2Geo  echo "X Y Z" | cct -d 12 +proj=pipeline +step +inv +proj=cart ELLIPSOID
//                +step +proj=unitconvert +xy_in=rad +xy_out=deg
// The inputs are the reference points of the two conversions: the Bessel point of the window's
// default Gauss-Krüger point, and the window's default WGS84 point. Rows "pinned" hold today's
// results to the last bit; the XYZ2Geo row started at 50° fails on a change of its five
// iterations, which the converged result cannot show.

constexpr const char* kCct = "cct";
constexpr const char* kPinned = "pinned";
constexpr const char* kExact = "exact arithmetic";

constexpr double kBesselLat = 54.073751702553835, kBesselLon = 9.979176962892703;

struct CartesianRow {
    const char* name;
    double latDeg, lonDeg, h;  // input
    const Ellipsoid* ellipsoid;
    double X, Y, Z;    // expected, metres
    double tolerance;  // metres
    const char* source;
};

void PrintTo(const CartesianRow& r, std::ostream* os) {
    *os << r.name << " (" << r.source << ")";
}

class Geo2XYZTable : public testing::TestWithParam<CartesianRow> {};

TEST_P(Geo2XYZTable, GivesTheExpectedCartesianPoint) {
    const auto& r = GetParam();
    double X = 0, Y = 0, Z = 0;
    Geo2XYZ(r.latDeg / RhoDeg, r.lonDeg / RhoDeg, r.h, *r.ellipsoid, X, Y, Z);
    EXPECT_NEAR(X, r.X, r.tolerance) << r.source;
    EXPECT_NEAR(Y, r.Y, r.tolerance) << r.source;
    EXPECT_NEAR(Z, r.Z, r.tolerance) << r.source;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, Geo2XYZTable, testing::Values(
    //           name          lat (°)      lon (°)      h (m)  ellipsoid         X (m)                Y (m)                Z (m)                tol    source
    CartesianRow{"Bessel",     kBesselLat,  kBesselLon,  28.59, &BesselEllipsoid, 3693391.3300890,     649860.6057116,      5141061.1003542,     1e-6,  kCct},
    CartesianRow{"WGS84",      54.0721596,  9.9778816,   65.78, &WGS84Ellipsoid,  3694021.6523600,     649885.4113860,      5141513.9619170,     1e-6,  kCct},
    CartesianRow{"BesselBits", kBesselLat,  kBesselLon,  28.59, &BesselEllipsoid, 3693391.3300889828,  649860.60571159096,  5141061.1003541527,  0,     kPinned},
    CartesianRow{"WGS84Bits",  54.0721596,  9.9778816,   65.78, &WGS84Ellipsoid,  3694021.6523600384,  649885.41138602025,  5141513.9619170083,  0,     kPinned}),
    Testing::RowName());
// clang-format on

// The sign convention (coordinate frame) one parameter at a time on a point 6378137 m from the
// centre, then the default set both ways on the reference points.
struct ShiftRow {
    const char* name;
    ShiftParameterSet params;
    double X, Y, Z;     // input, metres
    double Xs, Ys, Zs;  // expected, metres
    double tolerance;   // metres
    const char* source;
};

void PrintTo(const ShiftRow& r, std::ostream* os) {
    *os << r.name << " (" << r.source << ")";
}

class ShiftXYZTable : public testing::TestWithParam<ShiftRow> {};

TEST_P(ShiftXYZTable, MovesThePointAsExpected) {
    const auto& r = GetParam();
    double Xs = 0, Ys = 0, Zs = 0;
    ShiftXYZ(r.X, r.Y, r.Z, r.params, Xs, Ys, Zs);
    EXPECT_NEAR(Xs, r.Xs, r.tolerance) << r.source;
    EXPECT_NEAR(Ys, r.Ys, r.tolerance) << r.source;
    EXPECT_NEAR(Zs, r.Zs, r.tolerance) << r.source;
}

constexpr double R = 6378137;
constexpr ShiftParameterSet kBack = DefaultParameters.Negated();

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ShiftXYZTable, testing::Values(
    //       name                      params                    X                    Y                    Z                     Xs                   Ys                   Zs                   tol    source
    ShiftRow{"RotZ",                   {.rotz = 1},              R,                   0,                   0,                    R,                   -30.9220808,         0,                   1e-6,  kCct},
    ShiftRow{"RotX",                   {.rotx = 1},              0,                   R,                   0,                    0,                   R,                   -30.9220808,         1e-6,  kCct},
    ShiftRow{"RotY",                   {.roty = 1},              0,                   0,                   R,                    -30.9220808,         0,                   R,                   1e-6,  kCct},
    ShiftRow{"Scale",                  {.dm = 1},                R,                   0,                   0,                    6378143.3781370,     0,                   0,                   1e-6,  kCct},
    ShiftRow{"ScaleEnlargesRotation",  {.dm = 10, .rotz = 1},    0,                   R,                   0,                    30.9223900,          6378200.7813700,     0,                   1e-6,  kCct},
    ShiftRow{"Translation",            {.dx = 1, .dy = -2, .dz = 3}, R,               0,                   0,                    R + 1,               -2,                  3,                   0,     kExact},
    ShiftRow{"ZeroSet",                {},                       3693391.3301,        649860.6057,         5141061.1004,         3693391.3301,        649860.6057,         5141061.1004,        0,     kExact},
    ShiftRow{"Default",                DefaultParameters,        3693391.3300889828,  649860.60571159096,  5141061.1003541527,   3694021.6457515,     649885.4173932,      5141513.9572570,     1e-6,  kCct},
    ShiftRow{"DefaultBack",            kBack,                    3694021.6523600384,  649885.41138602025,  5141513.9619170083,   3693391.3305470,     649860.6059229,      5141061.1002809,     1e-6,  kCct},
    ShiftRow{"DefaultBits",            DefaultParameters,        3693391.3300889828,  649860.60571159096,  5141061.1003541527,   3694021.6457514898,  649885.41739324853,  5141513.9572570072,  0,     kPinned},
    ShiftRow{"DefaultBackBits",        kBack,                    3694021.6523600384,  649885.41138602025,  5141513.9619170083,   3693391.3305469574,  649860.60592292319,  5141061.1002809126,  0,     kPinned}),
    Testing::RowName());
// clang-format on

struct GeographicRow {
    const char* name;
    double X, Y, Z;  // input, metres
    const Ellipsoid* ellipsoid;
    double startDeg;           // input, the start latitude of the iteration
    double latDeg, lonDeg, h;  // expected
    double degTolerance, hTolerance;
    const char* source;
};

void PrintTo(const GeographicRow& r, std::ostream* os) {
    *os << r.name << " (" << r.source << ")";
}

class XYZ2GeoTable : public testing::TestWithParam<GeographicRow> {};

TEST_P(XYZ2GeoTable, GivesTheExpectedGeographicPoint) {
    const auto& r = GetParam();
    double phi = 0, lambda = 0, h = 0;
    XYZ2Geo(r.X, r.Y, r.Z, *r.ellipsoid, r.startDeg / RhoDeg, phi, lambda, h);
    EXPECT_NEAR(phi * RhoDeg, r.latDeg, r.degTolerance) << r.source;
    EXPECT_NEAR(lambda * RhoDeg, r.lonDeg, r.degTolerance) << r.source;
    EXPECT_NEAR(h, r.h, r.hTolerance) << r.source;
}

// The pinned rows hold the results of the portable maths library (geodesy/Math.hpp); glibc's
// atan2 gave 9.9791769648601356 for the BesselFrom50 longitude, one unit in the last place more.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, XYZ2GeoTable, testing::Values(
    //            name               X                    Y                    Z                    ellipsoid         start       lat (°)              lon (°)              h (m)                tol (°)  tol (m)  source
    GeographicRow{"WGS84",           3694021.6457514898,  649885.41739324853,  5141513.9572570072,  &WGS84Ellipsoid,  kBesselLat, 54.072159615212,     9.977881707869,      65.773018254898,     1e-11,   1e-6,    kCct},
    GeographicRow{"BesselFrom50",    3693391.3305469574,  649860.60592292319,  5141061.1002809126,  &BesselEllipsoid, 50,         54.073751698619,     9.979176964860,      28.590226828121,     2e-11,   2e-6,    kCct},
    GeographicRow{"WGS84Bits",       3694021.6457514898,  649885.41739324853,  5141513.9572570072,  &WGS84Ellipsoid,  kBesselLat, 54.07215961521193,   9.9778817078688515,  65.773018253967166,  0,       0,       kPinned},
    GeographicRow{"BesselFrom50Bits",3693391.3305469574,  649860.60592292319,  5141061.1002809126,  &BesselEllipsoid, 50,         54.073751698625962,  9.9791769648601338,  28.590227828361094,  0,       0,       kPinned}),
    Testing::RowName());
// clang-format on

TEST(Datum, GeographicToCartesianAndBackOnTheSameEllipsoid) {
    for (const Ellipsoid& ell : {BesselEllipsoid, WGS84Ellipsoid}) {
        for (double latDeg : {-75.0, -30.0, 0.5, 47.3, 54.07, 80.0}) {
            double X = 0, Y = 0, Z = 0, phi = 0, lambda = 0, h = 0;
            Geo2XYZ(latDeg / RhoDeg, 9.97 / RhoDeg, 123.456, ell, X, Y, Z);
            XYZ2Geo(X, Y, Z, ell, latDeg / RhoDeg, phi, lambda, h);
            EXPECT_NEAR(phi * RhoDeg, latDeg, 1e-9);
            EXPECT_NEAR(lambda * RhoDeg, 9.97, 1e-9);
            EXPECT_NEAR(h, 123.456, 1e-6);
        }
    }
}

// The longitude comes from the full-circle arctangent: every quadrant, and X = 0 too.
TEST(Datum, LongitudeIsQuadrantCorrect) {
    for (double lonDeg : {120.0, -100.0, 90.0, -90.0, 179.5, -179.5, 45.0}) {
        double X = 0, Y = 0, Z = 0, phi = 0, lambda = 0, h = 0;
        Geo2XYZ(45 / RhoDeg, lonDeg / RhoDeg, 0, WGS84Ellipsoid, X, Y, Z);
        XYZ2Geo(X, Y, Z, WGS84Ellipsoid, 45 / RhoDeg, phi, lambda, h);
        EXPECT_NEAR(lambda * RhoDeg, lonDeg, 1e-9);
    }
    double phi = 0, lambda = 0, h = 0;
    XYZ2Geo(0, 4500000, 4500000, WGS84Ellipsoid, 45 / RhoDeg, phi, lambda, h);
    EXPECT_NEAR(lambda * RhoDeg, 90, 1e-9);  // X = 0 is no failure
}

TEST(Datum, PoleIsRegularButTheZAxisFails) {
    double X = 1, Y = 1, Z = 0;
    Geo2XYZ(90 / RhoDeg, 0, 0, WGS84Ellipsoid, X, Y, Z);
    EXPECT_LT(std::abs(X), 1e-7);
    EXPECT_NEAR(Z, WGS84Ellipsoid.b, 1e-3);

    double phi = 0, lambda = 0, h = 0;
    EXPECT_THROW(XYZ2Geo(0, 0, 6356752.3, WGS84Ellipsoid, 1.5, phi, lambda, h), RuntimeError);
    EXPECT_THROW(XYZ2Geo(0, 0, 0, WGS84Ellipsoid, 0, phi, lambda, h), RuntimeError);
}

}  // namespace
}  // namespace Geodesy
