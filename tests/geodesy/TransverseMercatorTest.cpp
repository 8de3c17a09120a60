// The transverse Mercator of any ellipsoid, in degrees both ways, against PROJ's cct:
//
//   echo "12.5 52 0 0" | cct -d 6 +proj=tmerc +lon_0=12 +x_0=4500000 +ellps=krass
//   echo "9.9 53.5 0 0" | cct -d 6 +proj=utm +zone=32 +ellps=GRS80

#include <gtest/gtest.h>

#include <string>

#include "TableRows.hpp"
#include "geodesy/Constants.hpp"
#include "geodesy/TransverseMercator.hpp"
#include "geodesy/Utm.hpp"

namespace Geodesy {
namespace {

struct TmCase {
    std::string name;
    const TransverseMercator* projection;
    double centralMeridian;
    double latitude, longitude;  // degrees
    double easting, northing;    // cct, metres
};

const TransverseMercator kKrassowsky4{KrassowskyEllipsoid, 1, 4500000};
const TransverseMercator kBessel4{Bessel1841Ellipsoid, 1, 4500000};

// clang-format off
const TmCase kCases[] = {
    {"KrassowskyZone4",     &kKrassowsky4, 12, 52,   12.5, 4534339.474211, 5763562.836447},
    {"KrassowskyFarEast",   &kKrassowsky4, 12, 54.5, 14.9, 4687860.626494, 6045548.680014},
    {"BesselZone4",         &kBessel4,     12, 50.9, 11.2, 4443728.469300, 5640686.979283},
    {"Utm32",               &UtmProjection, 9, 53.5,  9.9,  559698.543302, 5928270.672580},
};
// clang-format on

class TmTable : public ::testing::TestWithParam<TmCase> {};

TEST_P(TmTable, ForwardAndBackAsPROJ) {
    const TmCase& c = GetParam();
    double easting = 0, northing = 0;
    c.projection->Forward(c.centralMeridian, c.latitude, c.longitude, easting, northing);
    EXPECT_NEAR(easting, c.easting, 1e-6);  // cct's last printed digit
    EXPECT_NEAR(northing, c.northing, 1e-6);
    double latitude = 0, longitude = 0;
    c.projection->Reverse(c.centralMeridian, c.easting, c.northing, latitude, longitude);
    EXPECT_NEAR(latitude, c.latitude, 1e-11);  // 1e-6 m is 1e-11°
    EXPECT_NEAR(longitude, c.longitude, 1e-11);
}

INSTANTIATE_TEST_SUITE_P(Rows, TmTable, ::testing::ValuesIn(kCases), Testing::RowName{});

}  // namespace
}  // namespace Geodesy
