// The table of states and their outlines: which state a place lies in, against places whose
// state is known (town centres, rounded to 0.001°), and the codes GPS.ini accepts.

#include <gtest/gtest.h>

#include <string>

#include "core/Systems.hpp"
#include "settings/Settings.hpp"

namespace Core {
namespace {

struct Place {
    std::string name;
    double latitude, longitude;
    State state;
};

const Place kPlaces[] = {
    {"Frankfurt", 50.110, 8.682, State::HE},       {"Kassel", 51.312, 9.480, State::HE},
    {"Goettingen", 51.534, 9.935, State::NI},      {"Siegen", 50.875, 8.024, State::NW},
    {"Heidelberg", 49.398, 8.672, State::BW},      {"Stuttgart", 48.776, 9.183, State::BW},
    {"Aschaffenburg", 49.977, 9.152, State::BY},   {"Muenchen", 48.137, 11.575, State::BY},
    {"StWendel", 49.467, 7.168, State::SL},        {"Zweibruecken", 49.247, 7.361, State::RP},
    {"Mainz", 49.993, 8.247, State::RP},           {"Bremen", 53.079, 8.801, State::HB},
    {"Bremerhaven", 53.540, 8.580, State::HB},     {"Hamburg", 53.551, 9.994, State::HH},
    {"Kiel", 54.323, 10.123, State::SH},           {"Rostock", 54.092, 12.099, State::MV},
    {"Berlin", 52.520, 13.405, State::BE},         {"Potsdam", 52.391, 13.065, State::BB},
    {"Magdeburg", 52.121, 11.628, State::ST},      {"Dresden", 51.050, 13.738, State::SN},
    {"Erfurt", 50.978, 11.029, State::TH},         {"Nordhausen", 51.505, 10.791, State::TH},
};

class StateOfPlace : public ::testing::TestWithParam<Place> {};

TEST_P(StateOfPlace, LiesInItsState) {
    const Place& p = GetParam();
    EXPECT_FALSE(FarOutside(p.state, p.latitude, p.longitude));
    EXPECT_FALSE(FarOutside(State::None, p.latitude, p.longitude));
}

INSTANTIATE_TEST_SUITE_P(Places, StateOfPlace, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return info.param.name; });

// Places in another state, at least 15 km from the state named: far outside it. Göttingen is
// the case of a state grid's rectangle reaching into the neighbour.
const Place kFarOutside[] = {
    {"GoettingenHessen", 51.534, 9.935, State::HE},  {"StuttgartHessen", 48.776, 9.183, State::HE},
    {"SiegenHessen", 50.875, 8.024, State::HE},      {"MuenchenNrw", 48.137, 11.575, State::NW},
    {"KielBayern", 54.323, 10.123, State::BY},       {"FrankfurtSaarland", 50.110, 8.682, State::SL},
    {"ErfurtSachsen", 50.978, 11.029, State::SN},    {"DresdenThueringen", 51.050, 13.738, State::TH},
    {"BerlinBrandenburg", 52.520, 13.405, State::BB}, {"CottbusBerlin", 51.756, 14.333, State::BE},
    {"HamburgBremen", 53.551, 9.994, State::HB},     {"RostockSachsenAnhalt", 54.092, 12.099, State::ST},
};

class FarFromState : public ::testing::TestWithParam<Place> {};

TEST_P(FarFromState, IsFarOutside) {
    const Place& p = GetParam();
    EXPECT_TRUE(FarOutside(p.state, p.latitude, p.longitude));
}

INSTANTIATE_TEST_SUITE_P(Places, FarFromState, ::testing::ValuesIn(kFarOutside),
                         [](const auto& info) { return info.param.name; });

TEST(States, APlaceAtTheBorderIsWithinTheMargin) {
    // Hann. Münden (Niedersachsen) lies at Hessen's border, Mainz across the Rhine from it.
    EXPECT_FALSE(FarOutside(State::HE, 51.416, 9.651));
    EXPECT_FALSE(FarOutside(State::HE, 49.993, 8.247));
}

TEST(States, EveryStateHasItsCodeInGpsIniAndTheCodesReadBack) {
    ASSERT_EQ(States().size(), Settings::StateCodes.size());
    for (std::size_t i = 0; i < States().size(); ++i) {
        EXPECT_EQ(States()[i].code, Settings::StateCodes[i]);
        EXPECT_EQ(StateNamed(States()[i].code), States()[i].state);
    }
    EXPECT_EQ(StateNamed("he"), State::HE);
    EXPECT_EQ(StateNamed(""), State::None);
    EXPECT_EQ(StateNamed("Hessen"), std::nullopt);
    EXPECT_TRUE(StateUsesDatum(State::BE, Datum::S4283));
    EXPECT_FALSE(StateUsesDatum(State::HE, Datum::S4283));
}

}  // namespace
}  // namespace Core
