// The floating-point status test, run against the normal build and again against an -O3 build
// of the same sources: the optimiser must not move a fault out of the checked region, fold it
// away at compile time, or let a stale flag from earlier work count.
#include <cfenv>
#include <limits>

#include <gtest/gtest.h>

#include "geodesy/Constants.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/FixedText.hpp"
#include "geodesy/GaussKrueger.hpp"
#include "geodesy/Pipelines.hpp"
#include "geodesy/RuntimeError.hpp"

#include "DefaultParameters.hpp"
#include "ExpectError.hpp"

namespace Geodesy {
namespace {

using Testing::RaisesError;

TEST(FloatingPointCheck, FaultsRaiseTheirRuntimeErrors) {
    // Constant arguments on purpose: a compiler that folds them would lose the fault.
    EXPECT_TRUE(RaisesError(11, [] {
        double y, x;
        Bessel2GK(0, GaussKruegerPi / 2, y, x);  // 2 / 0
    }));
    EXPECT_TRUE(RaisesError(11, [] {
        double y, x;
        Bessel2GK(0, -GaussKruegerPi / 2, y, x);  // ln 0
    }));
    EXPECT_TRUE(RaisesError(11, [] {
        double p, l, h;
        XYZ2Geo(0, 0, 6356752.3, WGS84Ellipsoid, 1, p, l, h);  // Z / 0
    }));
    EXPECT_TRUE(RaisesError(11, [] {
        double p, l, h;
        XYZ2Geo(0, 0, 0, WGS84Ellipsoid, 0, p, l, h);  // 0 / 0 first
    }));
    EXPECT_TRUE(RaisesError(6, [] {
        double X, Y, Z;
        ShiftXYZ(1e308, 1e308, 1e308, ShiftParameterSet{.dm = 1e6}, X, Y, Z);
    }));
    EXPECT_TRUE(RaisesError(5, [] {
        double y, x;
        Bessel2GK(std::numeric_limits<double>::infinity(), 0, y, x);  // cos ∞
    }));
    EXPECT_TRUE(RaisesError(6, [] { (void)FormatFixed(-1e300, 4, 10); }));
}

TEST(FloatingPointCheck, UnderflowAndInexactAreNoErrors) {
    double y = 1, x = 1;
    Bessel2GK(1e-200, 1e-100, y, x);  // l⁴ underflows to 0
    EXPECT_GT(y, 0);
    EXPECT_GT(x, 0);
    double lat = 0, lon = 0;
    EXPECT_NO_THROW(GK2Bessel(3564087.91, 5993949.046, lat, lon));  // inexact everywhere
}

TEST(FloatingPointCheck, StaleFlagsFromEarlierWorkDoNotCount) {
    std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    double lat = 0, lon = 0, h = 0;
    EXPECT_NO_THROW(
        GK2WGS84(3564087.91, 5993949.046, 28.59, Testing::DefaultParameters, lat, lon, h));
    EXPECT_NEAR(lat * RhoDeg, 54.0721596152, 5e-11);
}

TEST(FloatingPointCheck, AnErrorLeavesNoFlagBehind) {
    double y, x;
    EXPECT_THROW(Bessel2GK(0, GaussKruegerPi / 2, y, x), RuntimeError);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
}

}  // namespace
}  // namespace Geodesy
