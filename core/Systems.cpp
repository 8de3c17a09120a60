/*
 * Holds the fixed tables of datums, coordinate systems, transformations and states, and the
 * lookups over them. Most lookups walk their constexpr table, so a table's row order decides which
 * row wins where several match. Three depend on position: RowOf(Datum) indexes kDatums by the enum
 * value, IndexOf counts from the table's start, and Quasigeoid takes the last transformation.
 * Names of datums and transformations are matched case-sensitively; systems, states and grid files
 * are matched without regard to ASCII case.
 */
#include "Systems.hpp"

#include <charconv>

#include "geodesy/Utm.hpp"
#include "settings/PlainText.hpp"

namespace Core {

namespace {

using Geodesy::HelmertParameters;

// clang-format off
constexpr std::array<DatumRow, 5> kDatums{{
    {Datum::Dhdn,   "DHDN",   &Geodesy::Bessel1841Ellipsoid, "bessel", "BeTA2007"},
    {Datum::S4283,  "42/83",  &Geodesy::KrassowskyEllipsoid, "krass",  "EPSG 1775"},
    {Datum::Rd83,   "RD/83",  &Geodesy::Bessel1841Ellipsoid, "bessel", "EPSG 15868"},
    {Datum::Pd83,   "PD/83",  &Geodesy::Bessel1841Ellipsoid, "bessel", "NTv2gridTH"},
    {Datum::Etrs89, "ETRS89", &Geodesy::Grs80Ellipsoid,      "GRS80",  ""},
}};

// CentralMeridian places a zone differently for each width: zone 3 is 9° for kGk3 and 15° for
// kGk6.
constexpr auto kGk3 = Projection::GaussKrueger3;
constexpr auto kGk6 = Projection::GaussKrueger6;

// EPSG's codes: northing-first, easting-first.
constexpr std::array<SystemRow, 21> kSystems{{
    {"dhdn-gk2",    "DHDN Gauß-Krüger Zone 2",       Datum::Dhdn,   kGk3, 2, {31466, 5676}},
    {"dhdn-gk3",    "DHDN Gauß-Krüger Zone 3",       Datum::Dhdn,   kGk3, 3, {31467, 5677}},
    {"dhdn-gk4",    "DHDN Gauß-Krüger Zone 4",       Datum::Dhdn,   kGk3, 4, {31468, 5678}},
    {"dhdn-gk5",    "DHDN Gauß-Krüger Zone 5",       Datum::Dhdn,   kGk3, 5, {31469, 5679}},
    {"s4283-gk3",   "42/83 Gauß-Krüger Zone 3",      Datum::S4283,  kGk3, 3, {2397, 5673}},
    {"s4283-gk4",   "42/83 Gauß-Krüger Zone 4",      Datum::S4283,  kGk3, 4, {2398, 5674}},
    {"s4283-gk5",   "42/83 Gauß-Krüger Zone 5",      Datum::S4283,  kGk3, 5, {2399, 5675}},
    {"s4283-6gk2",  "42/83 Gauß-Krüger 6° Zone 2",   Datum::S4283,  kGk6, 2, {3834, 0}},
    {"s4283-6gk3",  "42/83 Gauß-Krüger 6° Zone 3",   Datum::S4283,  kGk6, 3, {3835, 0}},
    {"rd83-gk4",    "RD/83 Gauß-Krüger Zone 4",      Datum::Rd83,   kGk3, 4, {3398, 5668}},
    {"rd83-gk5",    "RD/83 Gauß-Krüger Zone 5",      Datum::Rd83,   kGk3, 5, {3399, 5669}},
    {"pd83-gk3",    "PD/83 Gauß-Krüger Zone 3",      Datum::Pd83,   kGk3, 3, {3396, 5666}},
    {"pd83-gk4",    "PD/83 Gauß-Krüger Zone 4",      Datum::Pd83,   kGk3, 4, {3397, 5667}},
    {"etrs89",      "ETRS89 geographisch",           Datum::Etrs89, Projection::Geographic, 0, {4258, 0}},
    {"etrs89-3d",   "ETRS89 geographisch 3D",        Datum::Etrs89, Projection::Geographic, 0, {4937, 0}},
    {"wgs84",       "WGS84 geographisch",            Datum::Etrs89, Projection::Geographic, 0, {4326, 0}},
    {"wgs84-3d",    "WGS84 geographisch 3D",         Datum::Etrs89, Projection::Geographic, 0, {4979, 0}},
    {"utm32",       "ETRS89/UTM Zone 32",            Datum::Etrs89, Projection::Utm, 32, {25832, 0}},
    {"utm33",       "ETRS89/UTM Zone 33",            Datum::Etrs89, Projection::Utm, 33, {25833, 0}},
    {"utm32-zone",  "ETRS89/UTM Zone 32, Zone vorn", Datum::Etrs89, Projection::Utm, 32, {4647, 0}, true},
    {"utm33-zone",  "ETRS89/UTM Zone 33, Zone vorn", Datum::Etrs89, Projection::Utm, 33, {5650, 0}, true},
}};

// Rectangles around each area (ETRS89 degrees), a little wider than the state.
constexpr Area kGermany{47.2, 55.1, 5.8, 15.1};
constexpr Area kEast{50.2, 54.8, 9.8, 15.1};  // the states of 42/83
constexpr Area kHessen{49.3, 51.7, 7.7, 10.3};
constexpr Area kSaarland{49.1, 49.7, 6.3, 7.5};
constexpr Area kBadenWuerttemberg{47.5, 49.8, 7.5, 10.5};
constexpr Area kSachsen{50.1, 51.7, 11.8, 15.1};
constexpr Area kThueringen{50.2, 51.7, 9.8, 12.7};
constexpr Area kSachsenAnhalt{50.9, 53.1, 10.5, 13.3};

constexpr auto kUser = TransformationKind::UserParameters;
constexpr auto kHelmert = TransformationKind::Helmert;
constexpr auto kGrid = TransformationKind::HorizontalGrid;

// Quasigeoid returns the last row, so GCG2016 must stay at the end, and IndexOf gives a row's
// position here, so inserting a row shifts the index of every row after it. A row's second file
// name is empty where only one is listed.
constexpr std::array<TransformationRow, 12> kTransformations{{
    {"sieben Parameter", Datum::Dhdn, kUser, 0, 0, {}, {}, kGermany, "GPS.ini"},
    {"BeTA2007", Datum::Dhdn, kGrid, 15948, 0.9, {}, {"de_adv_BETA2007.tif", "BETA2007.gsb"},
     kGermany, "AdV"},
    {"HeTA2010", Datum::Dhdn, kGrid, 9940, 0.1, {}, {"de_hvbg_hessen_HeTA2010.tif", "HeTA2010.gsb"},
     kHessen, "HVBG Hessen"},
    {"SeTa2016", Datum::Dhdn, kGrid, 9310, 0.01, {}, {"de_lgvl_saarland_SeTa2016.tif", "SeTa2016.gsb"},
     kSaarland, "LVGL Saarland"},
    {"BWTA2017", Datum::Dhdn, kGrid, 9338, 0.1, {}, {"de_lgl_bw_BWTA2017.tif", "BWTA2017.gsb"},
     kBadenWuerttemberg, "LGL Baden-Württemberg"},
    {"EPSG 1775", Datum::S4283, kHelmert, 1775, 0.1,
     HelmertParameters{24.9, -126.4, -93.2, -0.063, -0.247, -0.041, 1.01}, {}, kEast, "EPSG"},
    {"EPSG 15868", Datum::Rd83, kHelmert, 15868, 1.0,
     HelmertParameters{612.4, 77, 440.2, -0.054, 0.057, -2.797, 2.55}, {}, kSachsen, "EPSG"},
    {"NTv2_SN", Datum::Rd83, kGrid, 6948, 0.03, {}, {"de_geosn_NTv2_SN.tif", "NTv2_SN.gsb"}, kSachsen,
     "GeoSN Sachsen"},
    {"NTv2gridTH", Datum::Pd83, kGrid, 10677, 0.3, {},
     {"de_tlbg_thueringen_NTv2gridTH.tif", "NTv2gridTH.gsb"}, kThueringen, "TLBG Thüringen"},
    {"NTv2LSBB_LSA", Datum::S4283, kGrid, 0, 0, {}, {"NTv2LSBB_LSA.gsb", ""}, kSachsenAnhalt,
     "LVermGeo Sachsen-Anhalt"},
    {"EPSG 15867", Datum::Pd83, kHelmert, 15867, 1.0,
     HelmertParameters{599.4, 72.4, 419.2, -0.062, -0.022, -2.723, 6.46}, {}, kThueringen, "EPSG"},
    {"GCG2016", Datum::Etrs89, TransformationKind::HeightGrid, 9925, 0.02, {},
     {"de_bkg_gcg2016.tif", ""}, kGermany, "BKG"},
}};
constexpr Datum kDhdn = Datum::Dhdn;
constexpr Datum kS4283 = Datum::S4283;

// The cadastres' systems and their official transformations (the states' surveying
// authorities; BY-KanU, HBTa2010 and Berlin's grid have no row yet: their file names are not
// sourced).
constexpr std::array<StateRow, 16> kStates{{
    {State::BW, "BW", "Baden-Württemberg",      {kDhdn, kDhdn},           "BWTA2017",     true},
    {State::BY, "BY", "Bayern",                 {kDhdn, kDhdn},           "",             false},
    {State::BE, "BE", "Berlin",                 {kDhdn, kS4283},          "",             false},
    {State::BB, "BB", "Brandenburg",            {kS4283, kS4283},         "",             false},
    {State::HB, "HB", "Bremen",                 {kDhdn, kDhdn},           "",             false},
    {State::HH, "HH", "Hamburg",                {kDhdn, kDhdn},           "",             false},
    {State::HE, "HE", "Hessen",                 {kDhdn, kDhdn},           "HeTA2010",     false},
    {State::MV, "MV", "Mecklenburg-Vorpommern", {kS4283, kS4283},         "",             false},
    {State::NI, "NI", "Niedersachsen",          {kDhdn, kDhdn},           "",             false},
    {State::NW, "NW", "Nordrhein-Westfalen",    {kDhdn, kDhdn},           "",             false},
    {State::RP, "RP", "Rheinland-Pfalz",        {kDhdn, kDhdn},           "",             false},
    {State::SL, "SL", "Saarland",               {kDhdn, kDhdn},           "SeTa2016",     false},
    {State::SN, "SN", "Sachsen",                {Datum::Rd83, Datum::Rd83}, "NTv2_SN",    true},
    {State::ST, "ST", "Sachsen-Anhalt",         {kS4283, kS4283},         "NTv2LSBB_LSA", true},
    {State::SH, "SH", "Schleswig-Holstein",     {kDhdn, kDhdn},           "",             false},
    {State::TH, "TH", "Thüringen",              {Datum::Pd83, Datum::Pd83}, "NTv2gridTH", false},
}};
// clang-format on

static_assert(kTransformations.size() <= kMostTransformations);

// "EPSG:31468", "epsg:31468", "31468" → 31468; 0 for anything else.
int EpsgCode(std::string_view text) {
    // The prefix is stripped only when something follows it: "EPSG:" alone stays whole, fails to
    // parse and gives 0.
    constexpr std::string_view prefix = "EPSG:";
    if (text.size() > prefix.size() &&
        TextRules::EqualIgnoringAsciiCase(text.substr(0, prefix.size()), prefix))
        text.remove_prefix(prefix.size());
    int code = 0;
    // from_chars takes no leading '+' or blank, and the end check refuses trailing text, so "31468
    // " and "EPSG: 31468" both give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return code;
}

}  // namespace

// Indexes by the enum's value, so kDatums must list the datums in the order of Datum's
// enumerators, and the value must name one of its five rows.
const DatumRow& RowOf(Datum datum) {
    return kDatums[static_cast<std::size_t>(datum)];
}

// Exact, case-sensitive match on the short name: "DHDN" finds Datum::Dhdn, "dhdn" finds nothing.
std::optional<Datum> DatumNamed(std::string_view name) {
    for (const DatumRow& row : kDatums) {
        if (row.name == name) return row.datum;
    }
    return std::nullopt;
}

// 3° zones put the meridian at 3·zone (zone 4 → 12°), 6° zones at 6·zone − 3 (zone 3 → 15°);
// geographic systems have none and give 0.
double CentralMeridian(Projection projection, int zone) {
    switch (projection) {
        case Projection::GaussKrueger3:
            return 3.0 * zone;
        case Projection::GaussKrueger6:
            return 6.0 * zone - 3;
        case Projection::Utm:
            return Geodesy::UtmCentralMeridian(zone);
        case Projection::Geographic:
            break;
    }
    return 0;
}

std::span<const SystemRow> Systems() {
    return kSystems;
}

// Text that parses as a code is matched against both of a row's codes, so 31468 and 5678 both give
// dhdn-gk4; other text is compared with the short names. A parsed 0 takes the name branch, so the
// 0 that stands for a missing easting-first code never matches.
const SystemRow* FindSystem(std::string_view nameOrCode) {
    const int code = EpsgCode(nameOrCode);
    for (const SystemRow& row : kSystems) {
        if (code != 0 ? (row.epsg[0] == code || row.epsg[1] == code)
                      : TextRules::EqualIgnoringAsciiCase(row.name, nameOrCode))
            return &row;
    }
    return nullptr;
}

std::span<const TransformationRow> Transformations() {
    return kTransformations;
}

// Pointer difference from the table's start: meaningful only for a row from Transformations(); the
// seven parameters give 0, GCG2016 gives 11.
std::size_t IndexOf(const TransformationRow& row) {
    return static_cast<std::size_t>(&row - kTransformations.data());
}

// Compares the display name exactly, unlike GridRowOf's file names: "BeTA2007" finds the grid row,
// "beta2007" nothing.
const TransformationRow* TransformationNamed(std::string_view name) {
    for (const TransformationRow& row : kTransformations) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

std::span<const StateRow> States() {
    return kStates;
}

// A linear search, so kStates' order does not matter here; State::None has no row and gives
// nullptr.
const StateRow* RowOf(State state) {
    for (const StateRow& row : kStates) {
        if (row.state == state) return &row;
    }
    return nullptr;
}

// An empty code is valid and means no state, while an unknown code gives nullopt; "he" and "HE"
// both give State::HE.
std::optional<State> StateNamed(std::string_view code) {
    if (code.empty()) return State::None;
    for (const StateRow& row : kStates) {
        if (TextRules::EqualIgnoringAsciiCase(row.code, code)) return row.state;
    }
    return std::nullopt;
}

// Without a row, as for State::None, every datum counts as used. Berlin's pair admits DHDN and
// 42/83, Bayern's only DHDN.
bool StateUsesDatum(State state, Datum datum) {
    const StateRow* row = RowOf(state);
    return row == nullptr || row->datums[0] == datum || row->datums[1] == datum;
}

// Relies on GCG2016 being the table's last row.
const TransformationRow& Quasigeoid() {
    return kTransformations.back();
}

// The first Helmert row of the datum: 42/83 gives EPSG 1775, RD/83 EPSG 15868, PD/83 EPSG 15867;
// DHDN and ETRS89 have none and give nullptr.
const TransformationRow* HelmertOf(Datum datum) {
    for (const TransformationRow& row : kTransformations) {
        if (row.datum == datum && row.kind == TransformationKind::Helmert) return &row;
    }
    return nullptr;
}

// Every file name of every row is tried, ignoring ASCII case, and the first match wins; empty
// entries are skipped, so an empty name matches nothing. "beta2007.GSB" and "de_adv_BETA2007.tif"
// both give the BeTA2007 row.
const TransformationRow* GridRowOf(std::string_view fileName) {
    for (const TransformationRow& row : kTransformations) {
        for (const std::string_view file : row.files) {
            if (!file.empty() && TextRules::EqualIgnoringAsciiCase(file, fileName)) return &row;
        }
    }
    return nullptr;
}

}  // namespace Core
