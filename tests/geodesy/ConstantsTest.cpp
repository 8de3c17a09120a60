#include <gtest/gtest.h>

#include "geodesy/Constants.hpp"
#include "geodesy/ShiftParameters.hpp"

#include "DefaultParameters.hpp"

namespace Geodesy {
namespace {

// The factors come from the 15-digit Pi, not from full π; their last digits differ and
// every published result depends on them.
TEST(Constants, AngleFactorsAreThoseOfFifteenDigitPi) {
    EXPECT_EQ(RhoDeg, 57.29577951308238);
    EXPECT_EQ(RhoSec, 206264.80624709657);
    EXPECT_NE(RhoDeg, 57.29577951308232);
    EXPECT_EQ(54.0721596 / RhoDeg, 0.9437372186838591);
    EXPECT_EQ(50 / RhoDeg, 0.8726646259971639);
    EXPECT_EQ(9 / RhoDeg, 0.1570796326794895);
}

TEST(Constants, EllipsoidsDeriveAxisAndEccentricityInDoublePrecision) {
    EXPECT_EQ(BesselEllipsoid.a * BesselEllipsoid.a, 40671194473622.48);
    EXPECT_EQ(BesselEllipsoid.b, 6356078.963079639);
    EXPECT_EQ(BesselEllipsoid.e2, 0.006674372175004373);
    EXPECT_EQ(WGS84Ellipsoid.a * WGS84Ellipsoid.a, 40680631590769.0);
    EXPECT_EQ(WGS84Ellipsoid.b, 6356752.314245179);
    EXPECT_EQ(WGS84Ellipsoid.e2, 0.006694379990141316);
}

TEST(Constants, ShiftParametersNegateFieldByField) {
    EXPECT_EQ(Testing::DefaultParameters.Negated(),
              (ShiftParameterSet{-591.28, -81.35, -396.39, -9.822, 1.477, -0.0736, -1.458}));
}

}  // namespace
}  // namespace Geodesy
