// Conversions through the grid BeTA2007 with PROJ, against the figures of PROJ's own tool cct
// for the same pipeline, e.g. for the start window's point:
//
//   echo "3564087.91 5993949.046 0" | cct -d 12 +proj=pipeline
//       +step +inv +proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=9 +k=1 +x_0=3500000
//       +y_0=0 +ellps=bessel +step +proj=hgridshift +grids=BETA2007.gsb
//   → 9.977961698811  54.072144448688  (longitude, latitude)
//
// and with -I for the way back (cct -d 6). lon_0 and x_0 are those of each point's zone.

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExpectError.hpp"
#include "TempFolder.hpp"
#include "geodesy/RuntimeError.hpp"
#include "grid/GridFile.hpp"
#include "grid/GridShift.hpp"

namespace Grid {
namespace {

// Debian's proj-data puts the grid there; the setup script installs it.
const std::string kGrid = "/usr/share/proj/BETA2007.gsb";

using Testing::RaisesError;

#if KORVAN_WITH_GRID

struct ForwardCase {
    double easting, northing;    // metres
    double latitude, longitude;  // degrees, from cct -d 12
};

TEST(GridShift, GaussKruegerToEtrs89AgreesWithCct) {
    const std::vector<ForwardCase> cases{
        {3564087.91, 5993949.046, 54.072144448688, 9.977961698811},  // the start window's
        {2550000, 5650000, 50.983032529499, 6.711397901383},         // zone 2
        {4468000, 5428000, 48.988510738566, 11.561315456540},        // zone 4
        {5390000, 5820000, 52.502059393117, 13.378093313852},        // zone 5
        {3300000, 5300000, 47.807136441861, 6.328791331027},         // 2° west of zone 3
    };
    Transformer grid(kGrid);
    for (const ForwardCase& c : cases) {
        double latitude = 0, longitude = 0;
        grid.GK2ETRS(c.easting, c.northing, latitude, longitude);
        EXPECT_NEAR(latitude, c.latitude, 1e-10) << c.easting;
        EXPECT_NEAR(longitude, c.longitude, 1e-10) << c.easting;
    }
}

struct BackCase {
    double latitude, longitude;  // degrees
    int zone;
    double easting, northing;  // metres, from cct -I -d 6
};

TEST(GridShift, Etrs89ToGaussKruegerAgreesWithCct) {
    const std::vector<BackCase> cases{
        {50.9, 6.5, 2, 2535217.915619, 5640640.973746},
        {48.2, 11.5, 4, 4462938.931030, 5340343.966024},
        {51.3, 14.6, 5, 5472239.524583, 5685091.903853},
    };
    Transformer grid(kGrid);
    for (const BackCase& c : cases) {
        for (const std::optional<int> zone : {std::optional<int>(c.zone), std::optional<int>()}) {
            double easting = 0, northing = 0;
            grid.ETRS2GK(c.latitude, c.longitude, zone, easting, northing);
            EXPECT_NEAR(easting, c.easting, 1e-6) << c.zone;
            EXPECT_NEAR(northing, c.northing, 1e-6) << c.zone;
        }
    }
}

TEST(GridShift, TheWayBackReturnsWithinAMillimetre) {
    Transformer grid(kGrid);
    double latitude = 0, longitude = 0, easting = 0, northing = 0;
    grid.GK2ETRS(3564087.91, 5993949.046, latitude, longitude);
    grid.ETRS2GK(latitude, longitude, 3, easting, northing);
    EXPECT_NEAR(easting, 3564087.91, 0.001);
    EXPECT_NEAR(northing, 5993949.046, 0.001);
}

TEST(GridShift, PointsOutsideTheGridOrTheZonesFailWithTheirNumbers) {
    Transformer grid(kGrid);
    double a = 0, b = 0;
    // 45° N lies south of the grid (47° N to 55.3° N).
    EXPECT_TRUE(RaisesError(Geodesy::ErrorNumber::OutsideGrid,
                            [&] { grid.GK2ETRS(3564087.91, 4993949.046, a, b); }));
    EXPECT_TRUE(
        RaisesError(Geodesy::ErrorNumber::OutsideGrid, [&] { grid.ETRS2GK(45, 9, 3, a, b); }));
    EXPECT_TRUE(RaisesError(Geodesy::ErrorNumber::OutsideRange,
                            [&] { grid.GK2ETRS(61500000, 5993949, a, b); }));
    // PROJ takes a northing beyond the pole to the pole, and that lies outside the grid too.
    EXPECT_TRUE(RaisesError(Geodesy::ErrorNumber::OutsideGrid,
                            [&] { grid.GK2ETRS(3564087.91, 1e300, a, b); }));
    EXPECT_TRUE(
        RaisesError(Geodesy::ErrorNumber::OutsideRange, [&] { grid.ETRS2GK(54, 10, 61, a, b); }));

    // A failure leaves nothing behind: the next point converts.
    grid.GK2ETRS(3564087.91, 5993949.046, a, b);
    EXPECT_NEAR(a, 54.072144448688, 1e-10);
}

TEST(GridShift, AFileThatIsNoGridIsAnErrorNamingIt) {
    Testing::TempFolder folder;
    const std::string path = folder.File("kaputt.gsb");
    Testing::WriteBytes(path, "NUM_OREC nothing else");
    // A good grid opened before in the same process changes nothing (PROJ stops checking a
    // grid at creation once it has opened one of that name).
    const Transformer good(kGrid);
    std::string description;
    EXPECT_TRUE(RaisesError(
        1003, [&] { Transformer grid(path); }, &description));
    EXPECT_NE(description.find(path), std::string::npos) << description;
}

// PROJ splits a grid list at commas and a definition at blanks; neither may reach the path.
// (Windows allows no double quote in a name.)
TEST(GridShift, BlanksCommasAndQuotesInThePathAreNoObstacle) {
    Testing::TempFolder folder;
    for (const char* name : {"mit Leerzeichen/BETA2007.gsb", "Projekte, alt/BETA2007.gsb",
                             "Netz/BETA2007, Kopie.gsb", "Alt 'neu'/BETA2007.gsb"}) {
        const std::filesystem::path path = folder.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(kGrid, path);
        Transformer grid(path.string());
        double latitude = 0, longitude = 0;
        grid.GK2ETRS(3564087.91, 5993949.046, latitude, longitude);
        EXPECT_NEAR(latitude, 54.072144448688, 1e-10) << name;
        EXPECT_NEAR(longitude, 9.977961698811, 1e-10) << name;
    }
}

#else

TEST(GridShift, ABuildWithoutProjSaysSo) {
    EXPECT_FALSE(Available());
    EXPECT_TRUE(RaisesError(Geodesy::ErrorNumber::NoGridSupport, [] { Transformer grid(kGrid); }));
}

#endif

}  // namespace
}  // namespace Grid
