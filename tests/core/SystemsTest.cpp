// The systems of the east and their EPSG Helmerts, against PROJ's cct on the pipelines that
// PROJ itself picks for them (projinfo -s EPSG:2398 -t EPSG:25833, without the axis swap):
//
//   cct -d 4 +proj=pipeline +step +inv +proj=tmerc +lat_0=0 +lon_0=12 +k=1 +x_0=4500000
//       +y_0=0 +ellps=krass +step +proj=push +v_3 +step +proj=cart +ellps=krass
//       +step +proj=helmert +x=24.9 +y=-126.4 +z=-93.2 +rx=-0.063 +ry=-0.247 +rz=-0.041
//       +s=1.01 +convention=position_vector +step +inv +proj=cart +ellps=GRS80
//       +step +proj=pop +v_3 +step +proj=utm +zone=33 +ellps=GRS80
//
// and the same with each row's ellipsoid, zone and parameters (RD/83: EPSG 15868, PD/83:
// EPSG 15867). The way back is cct -I on the UTM coordinates.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ExpectError.hpp"
#include "TableRows.hpp"
#include "core/Conversion.hpp"
#include "core/Systems.hpp"
#include "geodesy/RuntimeError.hpp"

namespace Core {
namespace {

using Geodesy::ErrorNumber;

struct EastCase {
    std::string name;
    GaussKruegerSystem gk;
    int utmZone;
    Point gaussKrueger;
    Point utm;      // cct forward
    Point cctBack;  // cct -I of `utm`
};

constexpr GaussKruegerSystem k4283{Datum::S4283, Projection::GaussKrueger3};
constexpr GaussKruegerSystem k4283Six{Datum::S4283, Projection::GaussKrueger6};
constexpr GaussKruegerSystem kRd83{Datum::Rd83, Projection::GaussKrueger3};
constexpr GaussKruegerSystem kPd83{Datum::Pd83, Projection::GaussKrueger3};

// clang-format off
const EastCase kEast[] = {
    {"Magdeburg4283",  k4283, 33, {4474000, 5777000, 50}, {268519.8546, 5779867.4214, 50}, {4474000.0009, 5777000.0004, 50}},
    {"Rostock4283",    k4283, 33, {4506000, 6000000, 0},  {309838.1988, 6001362.2822, 0},  {4506000.0008, 6000000.0003, 0}},
    {"Zone4of4283",    k4283, 33, {4590000, 5800000, 100}, {385366.4561, 5798046.2984, 100}, {4590000.0008, 5800000.0004, 100}},
    {"Berlin4283",     k4283, 33, {5390000, 5820000, 40}, {389918.3131, 5817529.5335, 40}, {5390000.0008, 5820000.0002, 40}},
    {"Oder4283",       k4283, 33, {5536000, 5800000, 30}, {535859.2055, 5797537.5588, 30}, {5536000.0007, 5800000.0003, 30}},
    {"Cottbus4283",    k4283, 33, {5522000, 5736000, 70}, {521864.8379, 5733563.4767, 70}, {5522000.0008, 5736000.0003, 70}},
    // 6° zone 3: central meridian 15°, not the 9° of a 3° zone with the same numbers.
    {"SixDegrees4283", k4283Six, 33, {3450000, 5800000, 10}, {449894.0170, 5797537.6032, 10}, {3450000.0007, 5800000.0003, 10}},
    {"LeipzigRd83",    kRd83, 33, {4524000, 5690000, 110}, {314952.5872, 5691461.5273, 110}, {4524000.0004, 5690000.0004, 110}},
    {"DresdenRd83",    kRd83, 33, {5412000, 5656000, 120}, {411897.9091, 5654183.2225, 120}, {5412000.0005, 5656000.0004, 120}},
    {"ErfurtPd83",     kPd83, 32, {4437000, 5648000, 200}, {647585.1404, 5647902.0012, 200}, {4437000.0003, 5648000.0004, 200}},
    {"EisenachPd83",   kPd83, 32, {3590000, 5650000, 220}, {589890.1292, 5648179.2790, 220}, {3590000.0003, 5650000.0005, 220}},
};
// clang-format on

class EastTable : public ::testing::TestWithParam<EastCase> {};

TEST_P(EastTable, GoesToUtmAndBackAsPROJ) {
    const EastCase& c = GetParam();
    Conversion there;
    there.from = System::GaussKrueger;
    there.to = System::Utm;
    there.fromGk = c.gk;
    there.utmZone = c.utmZone;
    Route route;
    GridCache grid;
    const Point utm = ConvertPoint(there, c.gaussKrueger, grid, route);
    EXPECT_NEAR(utm[0], c.utm[0], 0.001);
    EXPECT_NEAR(utm[1], c.utm[1], 0.001);
    EXPECT_EQ(utm[2], c.gaussKrueger[2]);  // the Helmert is horizontal
    ASSERT_NE(route.from, nullptr);
    EXPECT_EQ(route.from, HelmertOf(c.gk.datum));

    Conversion back;
    back.from = System::Utm;
    back.to = System::GaussKrueger;
    back.toGk = c.gk;
    back.utmZone = c.utmZone;
    back.gkZone = static_cast<int>(c.gaussKrueger[0] / 1000000);  // the zone it came from
    const Point gk = ConvertPoint(back, c.utm, grid);
    EXPECT_NEAR(gk[0], c.gaussKrueger[0], 0.01);
    EXPECT_NEAR(gk[1], c.gaussKrueger[1], 0.01);
    EXPECT_NEAR(gk[0], c.cctBack[0], 0.001);
    EXPECT_NEAR(gk[1], c.cctBack[1], 0.001);
    EXPECT_EQ(gk[2], c.utm[2]);
}

INSTANTIATE_TEST_SUITE_P(Rows, EastTable, ::testing::ValuesIn(kEast), Testing::RowName{});

TEST(Systems, AreFoundByEpsgCodeOrName) {
    struct Row {
        const char* text;
        const char* name;  // nullptr: none
    };
    for (const Row& row :
         {Row{"EPSG:31468", "dhdn-gk4"}, Row{"epsg:5678", "dhdn-gk4"}, Row{"2398", "s4283-gk4"},
          Row{"EPSG:3835", "s4283-6gk3"}, Row{"EPSG:25833", "utm33"},
          Row{"EPSG:4647", "utm32-zone"}, Row{"RD83-GK5", "rd83-gk5"}, Row{"EPSG:4326", "wgs84"},
          Row{"EPSG:9999", nullptr}, Row{"EPSG:", nullptr}, Row{"31468x", nullptr},
          Row{"", nullptr}}) {
        const SystemRow* found = FindSystem(row.text);
        if (row.name == nullptr) {
            EXPECT_EQ(found, nullptr) << row.text;
        } else {
            ASSERT_NE(found, nullptr) << row.text;
            EXPECT_EQ(found->name, row.name) << row.text;
        }
    }
}

TEST(Systems, ZonesAndEllipsoidsAreThoseOfTheirDatum) {
    const SystemRow& six = *FindSystem("EPSG:3835");
    EXPECT_EQ(CentralMeridian(six.projection, six.zone), 15);
    const SystemRow& three = *FindSystem("EPSG:31467");
    EXPECT_EQ(CentralMeridian(three.projection, three.zone), 9);
    EXPECT_EQ(RowOf(Datum::S4283).ellipsoid->a, 6378245);
    EXPECT_EQ(RowOf(Datum::Pd83).ellipsoid, &Geodesy::Bessel1841Ellipsoid);
}

TEST(Systems, AnEastingOfAnotherZoneIsRefused) {
    Conversion conversion;
    conversion.from = System::GaussKrueger;
    conversion.to = System::Geographic;
    conversion.fromGk = {Datum::S4283, Projection::GaussKrueger3, 4};
    EXPECT_NO_THROW((void)ConvertPoint(conversion, {4590000, 5800000, 0}));
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::NoSuchZone, [&] {
        (void)ConvertPoint(conversion, {5390000, 5820000, 0});
    }));
}

TEST(Systems, AGridOfAnotherDatumIsRefusedNotUsed) {
    Conversion conversion;
    conversion.from = System::GaussKrueger;
    conversion.to = System::Geographic;
    conversion.fromGk = k4283;
    conversion.method.gridPath = "/irgendwo/BETA2007.gsb";
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::InvalidArgument, [&] {
        (void)ConvertPoint(conversion, {4590000, 5800000, 0});
    }));
}

TEST(Systems, OfficialWithoutGridsTakesTheHelmertOfTheEast) {
    Conversion conversion;
    conversion.from = System::GaussKrueger;
    conversion.to = System::Utm;
    conversion.utmZone = 33;
    conversion.fromGk = kRd83;
    conversion.method.official = true;
    Route route;
    GridCache grid;
    const Point utm = ConvertPoint(conversion, {4524000, 5690000, 110}, grid, route);
    EXPECT_NEAR(utm[0], 314952.5872, 0.001);
    ASSERT_NE(route.from, nullptr);
    EXPECT_EQ(route.from->epsg, 15868);
    // DHDN has no Helmert of its own: without a grid the official path has nothing to take.
    conversion.fromGk = {};
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::GridFileMissing, [&] {
        (void)ConvertPoint(conversion, {3564087.91, 6000000, 0}, grid, route);
    }));
}

#if KORVAN_WITH_GRID
// "amtlich": the state's own transformation for its points, and without a state the nationwide
// one, never a state grid whose rectangle merely holds the point. Expected values from cct:
//
//   cct -d 4 +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lon_0=9
//       +x_0=3500000 +ellps=bessel +step +proj=hgridshift +grids=de_hvbg_hessen_HeTA2010.tif
//       +step +proj=utm +zone=32 +ellps=GRS80
//
// (zone 2: lon_0=6, x_0=2500000; BeTA2007: de_adv_BETA2007.tif; Saarland:
// de_lgvl_saarland_SeTa2016.tif; Erfurt: PD/83 zone 4, lon_0=12 and x_0=4500000, with
// de_tlbg_thueringen_NTv2gridTH.tif). Göttingen through HeTA2010 would be N 5709028.4102.
struct OfficialCase {
    std::string name;
    State state;
    GaussKruegerSystem gk;
    Point gaussKrueger;
    Point utm;
    std::string grid;  // the transformation taken
};

const GaussKruegerSystem kDhdn{};
const Point kGoettingen{3564528.751, 5710873.143, 100};
const Point kFrankfurt{3477000, 5553000, 100};
const Point kStWendel{2584706.243, 5481782.788, 100};

const OfficialCase kOfficial[] = {
    {"GoettingenNoState", State::None, kDhdn, kGoettingen, {564429.3946, 5709027.8325, 100},
     "BeTA2007"},
    {"SiegenNoState", State::None, kDhdn, {3431378.442, 5638193.045, 100},
     {431331.2918, 5636378.3069, 100}, "BeTA2007"},
    {"HeidelbergNoState", State::None, kDhdn, {3476266.799, 5473502.656, 100},
     {476201.0076, 5471752.8063, 100}, "BeTA2007"},
    {"FrankfurtNoState", State::None, kDhdn, kFrankfurt, {476934.3135, 5551218.6228, 100},
     "BeTA2007"},
    {"StWendelNoState", State::None, kDhdn, kStWendel, {367263.6211, 5480985.1715, 100},
     "BeTA2007"},
    {"FrankfurtHessen", State::HE, kDhdn, kFrankfurt, {476934.3111, 5551218.6236, 100},
     "HeTA2010"},
    {"KasselHessen", State::HE, kDhdn, {3533542.176, 5686465.632, 100},
     {533454.9451, 5684630.8298, 100}, "HeTA2010"},
    {"StWendelSaarland", State::SL, kDhdn, kStWendel, {367263.6252, 5480985.1927, 100},
     "SeTa2016"},
    {"GoettingenNiedersachsen", State::NI, kDhdn, kGoettingen, {564429.3946, 5709027.8325, 100},
     "BeTA2007"},
    {"HamburgHamburg", State::HH, kDhdn, {3564087.91, 5930677.98, 100},
     {563991.9066, 5928744.9090, 100}, "BeTA2007"},
    {"ErfurtNoState", State::None, kPd83, {4437000, 5648000, 200},
     {647585.1921, 5647902.0169, 200}, "NTv2gridTH"},
    {"ErfurtThueringen", State::TH, kPd83, {4437000, 5648000, 200},
     {647585.1921, 5647902.0169, 200}, "NTv2gridTH"},
};

std::vector<FoundGrid> SourceGrids() {
    return KnownGrids({std::string(KORVAN_SOURCE_GRIDS) + "/de_adv_BETA2007.tif",
                       std::string(KORVAN_SOURCE_GRIDS) + "/de_hvbg_hessen_HeTA2010.tif",
                       std::string(KORVAN_SOURCE_GRIDS) + "/de_lgvl_saarland_SeTa2016.tif",
                       std::string(KORVAN_SOURCE_GRIDS) + "/de_tlbg_thueringen_NTv2gridTH.tif"});
}

class OfficialTable : public ::testing::TestWithParam<OfficialCase> {};

TEST_P(OfficialTable, TakesTheTransformationOfTheStateChosen) {
    const OfficialCase& c = GetParam();
    Conversion conversion;
    conversion.from = System::GaussKrueger;
    conversion.to = System::Utm;
    conversion.utmZone = 32;
    conversion.fromGk = c.gk;
    conversion.state = c.state;
    conversion.method.official = true;
    conversion.method.grids = SourceGrids();
    Route route;
    GridCache grid;
    const Point utm = ConvertPoint(conversion, c.gaussKrueger, grid, route);
    ASSERT_NE(route.from, nullptr);
    EXPECT_EQ(route.from->name, c.grid);
    EXPECT_NEAR(utm[0], c.utm[0], 0.001);
    EXPECT_NEAR(utm[1], c.utm[1], 0.001);
    EXPECT_EQ(utm[2], c.gaussKrueger[2]);
    EXPECT_FALSE(route.farOutsideState);
}

INSTANTIATE_TEST_SUITE_P(Rows, OfficialTable, ::testing::ValuesIn(kOfficial), Testing::RowName{});

// Hessen chosen for points of other states: its grid is still the one taken (the user chose
// it), and each such point is marked far outside; a point of Hessen is not.
TEST(Systems, PointsFarOutsideTheStateChosenAreMarked) {
    Conversion conversion;
    conversion.from = System::GaussKrueger;
    conversion.to = System::Utm;
    conversion.utmZone = 32;
    conversion.state = State::HE;
    conversion.method.official = true;
    conversion.method.grids = SourceGrids();
    GridCache grid;
    Route route;
    (void)ConvertPoint(conversion, kGoettingen, grid, route);
    EXPECT_TRUE(route.farOutsideState);
    EXPECT_EQ(route.from->name, "HeTA2010");
    // Stuttgart lies outside HeTA2010's grid: an error, never BeTA2007 in its place.
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::OutsideGrid, [&] {
        (void)ConvertPoint(conversion, {3513525.731, 5404293.680, 0}, grid, route);
    }));
    (void)ConvertPoint(conversion, kFrankfurt, grid, route);
    EXPECT_FALSE(route.farOutsideState);
    // The seven parameters too: the state is a fact about the points, whatever the method.
    conversion.method = {};
    (void)ConvertPoint(conversion, kGoettingen, grid, route);
    EXPECT_TRUE(route.farOutsideState);
}

// A state whose grid the user supplies: without it, the nationwide transformation stands in and
// says so; a state whose grid is shipped has no stand-in.
TEST(Systems, AStateGridMissingIsNamed) {
    const std::vector<FoundGrid> betaOnly =
        KnownGrids({std::string(KORVAN_SOURCE_GRIDS) + "/de_adv_BETA2007.tif"});
    const OfficialChoice bw = OfficialTransformation(State::BW, Datum::Dhdn, betaOnly);
    EXPECT_EQ(bw.row->name, "BeTA2007");
    ASSERT_NE(bw.absent, nullptr);
    EXPECT_EQ(bw.absent->name, "BWTA2017");
    const OfficialChoice sn = OfficialTransformation(State::SN, Datum::Rd83, betaOnly);
    EXPECT_EQ(sn.row->epsg, 15868);
    EXPECT_EQ(sn.absent->name, "NTv2_SN");
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::GridFileMissing, [&] {
        (void)OfficialTransformation(State::HE, Datum::Dhdn, betaOnly);
    }));
    // Hessen with 42/83: Hessen has no transformation of that datum; the nationwide one.
    EXPECT_EQ(OfficialTransformation(State::HE, Datum::S4283, betaOnly).row->epsg, 1775);
}

// PD/83 through NTv2gridTH in degrees: cct ... +proj=hgridshift
// +grids=de_tlbg_thueringen_NTv2gridTH.tif +step +proj=unitconvert +xy_in=rad +xy_out=deg
// → 11.1017259787 50.9637974603.
TEST(Systems, Pd83ThroughTheGridOfThueringen) {
    Conversion conversion;
    conversion.from = System::GaussKrueger;
    conversion.to = System::Geographic;
    conversion.fromGk = kPd83;
    conversion.method.gridPath =
        std::string(KORVAN_SOURCE_GRIDS) + "/de_tlbg_thueringen_NTv2gridTH.tif";
    const Point out = ConvertPoint(conversion, {4437000, 5648000, 200});
    EXPECT_NEAR(out[0], 50.9637974603, 1e-10);
    EXPECT_NEAR(out[1], 11.1017259787, 1e-10);
    // A point outside Thüringen's grid is an error: the grid asked for, never a fallback.
    EXPECT_TRUE(Testing::RaisesError(ErrorNumber::OutsideGrid, [&] {
        (void)ConvertPoint(conversion, {4590000, 5900000, 0});
    }));
}
#endif

}  // namespace
}  // namespace Core
