// Normal heights (DHHN2016) on the projected side through the quasigeoid GCG2016, against cct:
//
//   cct -d 10 +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lon_0=9
//       +x_0=3500000 +ellps=bessel +step +proj=hgridshift +grids=de_adv_BETA2007.tif
//       +step +proj=vgridshift +grids=de_bkg_gcg2016.tif +multiplier=1
//       +step +proj=unitconvert +xy_in=rad +xy_out=deg
//
// (each point with its zone's lon_0 and x_0); the way back is cct -I.

#include <gtest/gtest.h>

#include <string>

#include "ExpectError.hpp"
#include "TableRows.hpp"
#include "core/Conversion.hpp"
#include "geodesy/RuntimeError.hpp"

namespace Core {
namespace {

using Geodesy::ErrorNumber;

#if KORVAN_WITH_GRID
const std::string kGrids = KORVAN_SOURCE_GRIDS;

Conversion NormalHeights(System from, System to) {
    Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    conversion.gkZone = std::nullopt;
    conversion.method.gridPath = kGrids + "/de_adv_BETA2007.tif";
    conversion.heights = Heights::Dhhn2016;
    conversion.quasigeoidPath = kGrids + "/de_bkg_gcg2016.tif";
    return conversion;
}

struct HeightCase {
    std::string name;
    Point gaussKrueger;  // easting, northing, normal height
    Point etrs;          // cct: latitude, longitude, ellipsoidal height
};

// clang-format off
const HeightCase kHeights[] = {
    {"Hamburg",      {3564087.91, 5930677.98, 28.59}, {53.5037573587, 9.9648126856, 68.6027578491}},
    {"Frankfurt",    {3477000, 5553000, 100},         {50.1127671934, 8.6773995389, 147.8650105765}},
    {"Magdeburg",    {4474000, 5777000, 50},          {52.1260907952, 11.6188349095, 93.0670030273}},
    {"Muenchen",     {4468000, 5334000, 520},         {48.1432243936, 11.5685594771, 565.6649593146}},
    {"Saarbruecken", {2573000, 5456000, 250},         {49.2367280378, 7.0018071579, 298.1469358407}},
};
// clang-format on

class HeightTable : public ::testing::TestWithParam<HeightCase> {};

TEST_P(HeightTable, GoThroughTheQuasigeoidBothWays) {
    const HeightCase& c = GetParam();
    GridCache grid;
    const Point etrs =
        ConvertPoint(NormalHeights(System::GaussKrueger, System::Geographic), c.gaussKrueger, grid);
    EXPECT_NEAR(etrs[0], c.etrs[0], 1e-10);
    EXPECT_NEAR(etrs[1], c.etrs[1], 1e-10);
    EXPECT_NEAR(etrs[2], c.etrs[2], 0.001);
    const Point back =
        ConvertPoint(NormalHeights(System::Geographic, System::GaussKrueger), c.etrs, grid);
    EXPECT_NEAR(back[0], c.gaussKrueger[0], 0.001);
    EXPECT_NEAR(back[1], c.gaussKrueger[1], 0.001);
    EXPECT_NEAR(back[2], c.gaussKrueger[2], 0.001);
}

INSTANTIATE_TEST_SUITE_P(Rows, HeightTable, ::testing::ValuesIn(kHeights), Testing::RowName{});

TEST(Heights, BetweenTwoProjectedSystemsTheNormalHeightStays) {
    GridCache grid;
    const Point utm = ConvertPoint(NormalHeights(System::GaussKrueger, System::Utm),
                                   {3564087.91, 5930677.98, 28.59}, grid);
    EXPECT_EQ(utm[2], 28.59);
}

TEST(Heights, OutsideTheQuasigeoidThePointFails) {
    // 57° N lies north of GCG2016: an error for the point, never an unchanged height.
    GridCache grid;
    Conversion conversion = NormalHeights(System::Geographic, System::Utm);
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::OutsideGrid, [&] {
        (void)ConvertPoint(conversion, {57, 8, 10}, grid);
    }));
    conversion.quasigeoidPath.clear();
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::GridFileMissing, [&] {
        (void)ConvertPoint(conversion, {52, 10, 10}, grid);
    }));
}
#endif

TEST(Heights, WithoutTheChoiceTheSevenParametersMoveTheHeightAsBefore) {
    Conversion conversion;
    conversion.from = System::Geographic;
    conversion.to = System::GaussKrueger;
    conversion.method.parameters = {591.28, 81.35, 396.39, 9.822, -1.477, 0.0736, 1.458};
    const Point gk = ConvertPoint(conversion, {52, 10, 144.0673});
    EXPECT_NEAR(gk[2], 100.571407, 1e-6);  // pinned: the build before the height choice
}

}  // namespace
}  // namespace Core
