// The one point conversion, in every direction and with both methods, against independent
// figures: the official BeTA2007 control point of the BKG, and PROJ's cct for the same
// pipeline, e.g. for ETRS89 → UTM
//
//   echo "9.9 53.5 0 0" | cct -d 9 +proj=utm +zone=32 +ellps=GRS80
//   → 559698.543301646  5928270.672579937
//
// and, for the seven parameters, the pipeline of the default set:
//
//   cct -d 9 +proj=pipeline +step +inv +proj=tmerc +algo=poder_engsager +lat_0=0 +lon_0=9
//       +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +step +proj=cart +ellps=bessel
//       +step +proj=helmert +x=591.28 +y=81.35 +z=396.39 +s=9.822 +rx=-1.477 +ry=0.0736
//       +rz=1.458 +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84
//       +step +proj=utm +zone=32 +ellps=GRS80

#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "ExpectError.hpp"
#include "TableRows.hpp"
#include "core/Conversion.hpp"
#include "geodesy/RuntimeError.hpp"

namespace Core {
namespace {

using Geodesy::ErrorNumber;

// Debian's proj-data puts the grid there; the setup script installs it.
const std::string kGrid = "/usr/share/proj/BETA2007.gsb";

Conversion Make(System from, System to, std::optional<int> utmZone = std::nullopt) {
    Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    conversion.method.parameters = Testing::DefaultParameters;
    conversion.utmZone = utmZone;
    return conversion;
}

Conversion WithGrid(Conversion conversion) {
    conversion.method.gridPath = kGrid;
    return conversion;
}

struct Case {
    std::string name;
    Conversion conversion;
    Point in;
    Point expected;
    Point tolerance;  // of each value, in its unit: metres or degrees
};

class Converts : public testing::TestWithParam<Case> {};

TEST_P(Converts, AsTheIndependentSourceSays) {
    const Case& c = GetParam();
    const Point out = ConvertPoint(c.conversion, c.in);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], c.expected[i], c.tolerance[i]) << "value " << i;
}

// Tolerances: cct's nine decimals, and the angle of a nanometre; a millimetre for the official
// point's published figures (six decimals of a metre, twelve of a degree).
constexpr Point kNanometres{1e-7, 1e-7, 0};
constexpr Point kAngleOfNanometres{1e-11, 1e-11, 0};
constexpr Point kMillimetre{1e-3, 1e-3, 0};

// ETRS89 ↔ UTM is the projection alone: both methods give the same. Expected values: cct -d 9
// as above; the inverse rows take cct's output as input and expect cct's input back.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Utm, Converts, testing::Values(
    Case{"Hamburg", Make(System::Geographic, System::Utm),
         {53.5, 9.9, 12.5}, {559698.543301646, 5928270.672579937, 12.5}, kNanometres},
    Case{"ForcedZone32EastOf12", Make(System::Geographic, System::Utm, 32),
         {50.9, 12.5, 0}, {746089.906515289, 5644540.944409447, 0}, kNanometres},
    Case{"ForcedZone32At15Point1East", Make(System::Geographic, System::Utm, 32),
         {54.9, 15.1, 0}, {890926.875804893, 6100716.170304682, 0}, kNanometres},
    Case{"Zone33ByLongitude", Make(System::Geographic, System::Utm),
         {50.9, 12.5, 0}, {324210.553121687, 5641681.697153746, 0}, kNanometres},
    Case{"Zone31ByLongitude", Make(System::Geographic, System::Utm),
         {47.3, 5.9, 0}, {719229.644641352, 5242581.962821797, 0}, kNanometres},
    Case{"ZonePrefixed", [] { auto c = Make(System::Geographic, System::Utm, 33);
                              c.utmZonePrefix = true; return c; }(),
         {54.9, 15.1, 0}, {33506412.751650938, 6083668.191398306, 0}, kNanometres},
    Case{"InverseHamburg", Make(System::Utm, System::Geographic),
         {559698.543301646, 5928270.672579937, 12.5}, {53.5, 9.9, 12.5}, kAngleOfNanometres},
    Case{"InverseForcedZone32", Make(System::Utm, System::Geographic, 32),
         {890926.875804893, 6100716.170304682, 0}, {54.9, 15.1, 0}, kAngleOfNanometres},
    Case{"InverseZoneInTheEasting", Make(System::Utm, System::Geographic, 32),
         {33324210.553121687, 5641681.697153746, 0}, {50.9, 12.5, 0}, kAngleOfNanometres}),
    Testing::RowName{});

// The seven parameters: the default set's pipeline in cct (see the top of this file). The
// program shifts with linearised rotations where cct does not, which shows in the height.
INSTANTIATE_TEST_SUITE_P(SevenParameters, Converts, testing::Values(
    Case{"StartPointToUtm", Make(System::GaussKrueger, System::Utm),
         {3564087.91, 5993949.046, 28.59}, {563987.827757210, 5991992.408302099, 65.772819405},
         {1e-4, 1e-4, 5e-4}},
    Case{"StartPointToGeographic", Make(System::GaussKrueger, System::Geographic),
         {3564087.91, 5993949.046, 28.59}, {54.072159615591, 9.977881707897, 65.772819405422},
         {1e-9, 1e-9, 5e-4}}),
    Testing::RowName{});
// clang-format on

#if KORVAN_WITH_GRID
// The BKG's control point for BeTA2007: DHDN 53.5° N, 7.483333333333° E, in Gauss-Krüger
// zone 2 2598417.333192 E, 5930677.980308 N; ETRS89 53.498461143331° N, 7.482506019176° E, in
// UTM zone 32 399340.601863 E, 5928794.177992 N. The grid passes the height through.
// clang-format off
INSTANTIATE_TEST_SUITE_P(OfficialPoint, Converts, testing::Values(
    Case{"GaussKruegerToEtrs89", WithGrid(Make(System::GaussKrueger, System::Geographic)),
         {2598417.333192, 5930677.980308, 10}, {53.498461143331, 7.482506019176, 10}, {1e-9, 1e-9, 0}},
    Case{"GaussKruegerToUtm", WithGrid(Make(System::GaussKrueger, System::Utm)),
         {2598417.333192, 5930677.980308, 10}, {399340.601863, 5928794.177992, 10}, kMillimetre},
    Case{"UtmToGaussKrueger", [] { auto c = WithGrid(Make(System::Utm, System::GaussKrueger));
                                   c.gkZone = 2; return c; }(),
         {399340.601863, 5928794.177992, 10}, {2598417.333192, 5930677.980308, 10}, kMillimetre},
    Case{"ZonePrefixedUtmToGaussKrueger",
         [] { auto c = WithGrid(Make(System::Utm, System::GaussKrueger, 33));
              c.gkZone = 2; return c; }(),
         {32399340.601863, 5928794.177992, 10}, {2598417.333192, 5930677.980308, 10}, kMillimetre},
    Case{"Etrs89ToUtmIsTheProjectionAlone", WithGrid(Make(System::Geographic, System::Utm)),
         {53.498461143331, 7.482506019176, 10}, {399340.601863, 5928794.177992, 10}, kMillimetre}),
    Testing::RowName{});
// clang-format on
#endif

struct ErrorCase {
    std::string name;
    Conversion conversion;
    Point in;
    ErrorNumber error;
};

class Refuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(Refuses, WithItsOwnError) {
    const ErrorCase& c = GetParam();
    EXPECT_TRUE(Testing::RaisesError(c.error, [&] { (void)ConvertPoint(c.conversion, c.in); }));
}

Conversion WgsToGaussKrueger(std::optional<int> zone) {
    auto c = Make(System::Geographic, System::GaussKrueger);
    c.gkZone = zone;
    return c;
}

// clang-format off
const std::vector<ErrorCase> kErrors{
    {"Latitude91",            Make(System::Geographic, System::GaussKrueger), {91, 9, 0},   ErrorNumber::LatitudeOutOfRange},
    {"LatitudeMinus91",       Make(System::Geographic, System::Utm),          {-91, 9, 0},  ErrorNumber::LatitudeOutOfRange},
    {"LatitudeNaN",           Make(System::Geographic, System::Utm),          {std::nan(""), 9, 0}, ErrorNumber::LatitudeOutOfRange},
    {"Longitude200",          Make(System::Geographic, System::GaussKrueger), {54, 200, 0}, ErrorNumber::LongitudeOutOfRange},
    {"Longitude200ToUtm",     Make(System::Geographic, System::Utm),          {54, 200, 0}, ErrorNumber::LongitudeOutOfRange},
    {"EastingWithoutMeridian", Make(System::GaussKrueger, System::Geographic), {1e308, 5993949.046, 28.59}, ErrorNumber::NoSuchZone},
    {"EastingOfZone61",       Make(System::GaussKrueger, System::Utm),        {61500000, 5993949.046, 0}, ErrorNumber::NoSuchZone},
    {"NorthingInMillimetres", Make(System::GaussKrueger, System::Geographic), {3550936.44, 5646312865, 0}, ErrorNumber::OutsideRange},
    {"NorthingInMillimetresGrid", WithGrid(Make(System::GaussKrueger, System::Geographic)), {3550936.44, 5646312865, 0}, ErrorNumber::OutsideRange},
    {"ZoneFarFromThePoint",   WgsToGaussKrueger(30),                          {54, 9, 0},   ErrorNumber::TooFarFromZone},
    {"ZoneFarFromThePointGrid", WithGrid(WgsToGaussKrueger(60)),              {54, 9, 0},   ErrorNumber::TooFarFromZone},
    {"ForcedUtmZoneTooFar",   Make(System::Geographic, System::Utm, 32),      {54, 22, 0},  ErrorNumber::TooFarFromZone},
    {"UtmInputTooFarEast",    Make(System::Utm, System::Geographic, 32),      {999000, 8900000, 0}, ErrorNumber::TooFarFromZone},
    {"UtmZone99InTheEasting", Make(System::Utm, System::Geographic),          {99400000, 5900000, 0}, ErrorNumber::NoSuchZone},
    {"UtmNorthingBeyondPole", Make(System::Utm, System::Geographic),          {400000, 1e7, 0}, ErrorNumber::OutsideRange},
    {"HeightTooLarge",        Make(System::GaussKrueger, System::Geographic), {3564087.91, 5993949.046, 1e14}, ErrorNumber::ResultTooLarge},
    {"HeightTooLargeToUtm",   Make(System::Geographic, System::Utm),          {54, 9, 1e14}, ErrorNumber::ResultTooLarge},
    {"OutsideTheGrid",        WithGrid(Make(System::GaussKrueger, System::Utm)), {3564087.91, 4000000, 0}, ErrorNumber::OutsideGrid},
    {"MissingGrid",           [] { auto c = Make(System::GaussKrueger, System::Geographic);
                                   c.method.gridPath = "/nicht/da/BETA2007.gsb"; return c; }(),
                              {3564087.91, 5993949.046, 0}, ErrorNumber::GridFileMissing},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Inputs, Refuses, testing::ValuesIn(kErrors), Testing::RowName{});

TEST(ConvertPoint, TheLineAfterAFailureConvertsAsIfAlone) {
    const Conversion conversion = WithGrid(Make(System::GaussKrueger, System::Utm));
    EXPECT_THROW((void)ConvertPoint(conversion, {3564087.91, 4000000, 0}), Geodesy::RuntimeError);
    const Point out = ConvertPoint(conversion, {2598417.333192, 5930677.980308, 0});
    EXPECT_NEAR(out[0], 399340.601863, 1e-3);
    EXPECT_NEAR(out[1], 5928794.177992, 1e-3);
}

#if KORVAN_WITH_GRID
// Threads that convert through the grid, each with its own GridCache, and end: korvan-convert's
// workers. The thread_local grid that GridCache replaced crashed the Windows build at the end
// of such threads (mingw-w64 freed it before its destructor ran), under Wine in most rounds.
TEST(ConvertPoint, ThroughTheGridOnThreadsThatEnd) {
    const Conversion conversion = WithGrid(Make(System::GaussKrueger, System::Geographic));
    const Point in{2598417.333192, 5930677.980308, 10};
    GridCache mine;
    const Point expected = ConvertPoint(conversion, in, mine);
    std::atomic<int> differing{0};
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] {
                GridCache grid;
                for (int k = 0; k < 10; ++k) {
                    if (ConvertPoint(conversion, in, grid) != expected) ++differing;
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(differing.load(), 0);
}

TEST(GridCache, KeepsItsGridAndOpensAnotherFileWhenAsked) {
    GridCache grid;
    const Grid::Transformer* first = &grid.Of(kGrid);
    EXPECT_EQ(&grid.Of(kGrid), first);
    EXPECT_THROW((void)grid.Of("/nicht/da/BETA2007.gsb"), Geodesy::RuntimeError);
    EXPECT_NO_THROW((void)grid.Of(kGrid));
}
#endif

TEST(Info, GivesEachSystemItsColumnsAndWidths) {
    EXPECT_STREQ(Info(System::GaussKrueger).columnNames[0], "Rechtswert");
    EXPECT_STREQ(Info(System::Geographic).columnNames[1], "Länge");
    EXPECT_STREQ(Info(System::Utm).columnNames[0], "Ostwert");
    EXPECT_STREQ(Info(System::Utm).columnNames[1], "Nordwert");
    const auto texts = FixedTexts(System::Utm, {33506412.7516, 6083668.1914, 12.3456});
    EXPECT_EQ(texts[0], " 33506412.752");
    EXPECT_EQ(texts[1], "  6083668.191");
    EXPECT_EQ(texts[2], "       12.346");
}

}  // namespace
}  // namespace Core
