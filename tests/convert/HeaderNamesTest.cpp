// The names of a header line and the columns they place.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TableRows.hpp"
#include "convert/HeaderNames.hpp"

namespace Convert {
namespace {

// Each case names the coordinate system the header is read for, which decides how a name counts:
// for GaussKrueger "X" is the northing, and for Geographic "Rechtswert" is rejected.
constexpr auto GK = Core::System::GaussKrueger;
constexpr auto WGS = Core::System::Geographic;
constexpr auto UTM = Core::System::Utm;

// One header line, split into fields, with the placement and the part of the warning it should
// give.
struct NamesCase {
    std::string name;
    Core::System from;
    std::vector<std::string> fields;
    std::optional<Columns> columns;  // nothing: the names do not decide
    std::string unclear;             // a part of the warning; empty: none
};

// Names the case in gtest output instead of dumping the struct.
void PrintTo(const NamesCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderNames : public testing::TestWithParam<NamesCase> {};

TEST_P(HeaderNames, PlaceTheColumnsOrSayWhyNot) {
    const NamesCase& c = GetParam();
    // ReadColumnNames returns both a placement and a warning text, and a placement can still come
    // with a warning, as in HeightByItsPlace.
    const NamedColumns named = ReadColumnNames(c.fields, c.from);
    // Columns list indices in the fields: in HochwertFirst, Hochwert sits in field 1 and
    // Rechtswert in field 2, so the first value, Rechtswert, is {2, 1, 3}.
    EXPECT_EQ(named.columns, c.columns);
    // An empty expected part demands no warning at all; otherwise only that part must appear, so
    // the wording around it can change.
    if (c.unclear.empty()) {
        EXPECT_EQ(named.unclear, "");
    } else {
        EXPECT_NE(named.unclear.find(c.unclear), std::string::npos) << named.unclear;
    }
}

// Columns{name, {first value, second value, height}}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, HeaderNames, testing::Values(
    NamesCase{"GermanInOrder",        GK,  {"Punkt", "Rechtswert", "Hochwert", "Höhe"}, Columns{0, {1, 2, 3}}, ""},
    NamesCase{"HochwertFirst",        GK,  {"Punkt", "Hochwert", "Rechtswert", "Höhe"}, Columns{0, {2, 1, 3}}, ""},
    NamesCase{"XIsTheNorthing",       GK,  {"Nr", "X", "Y", "H"},                      Columns{0, {2, 1, 3}}, ""},
    NamesCase{"Abbreviations",        GK,  {"PNr.", "HW", "RW", "NN-Höhe"},            Columns{0, {2, 1, 3}}, ""},
    NamesCase{"UnitsAndCase",         GK,  {"HOEHE [m]", "Rechtswert (m)", "Hochwert (m)", "Punktnummer"}, Columns{3, {1, 2, 0}}, ""},
    NamesCase{"EnglishForUtm",        UTM, {"Name", "Northing", "Easting", "Elevation"}, Columns{0, {2, 1, 3}}, ""},
    NamesCase{"OstNordForUtm",        UTM, {"ETRS89_UTM32_Ost", "ETRS89_UTM32_Nord", "Normalhöhe"}, Columns{std::nullopt, {0, 1, 2}}, ""},
    NamesCase{"LonBeforeLat",         WGS, {"name", "lon", "lat", "ele"},              Columns{0, {2, 1, 3}}, ""},
    NamesCase{"GermanGeographic",     WGS, {"Geogr. Länge", "Geogr. Breite", "Ellipsoidische Höhe", "Bezeichnung"}, Columns{3, {1, 0, 2}}, ""},
    NamesCase{"UnnamedFirstColumnIsTheName", GK, {"Kennung 7", "Hochwert", "Rechtswert", "Höhe"}, Columns{0, {2, 1, 3}}, ""},
    NamesCase{"HeightByItsPlace",     GK,  {"Punkt", "Hochwert", "Rechtswert", "Code"}, Columns{0, {2, 1, 3}}, "Spalte 4 \u201ECode\u201C wird als Höhe gelesen"},
    NamesCase{"NoColumnForTheHeight", GK,  {"Rechtswert", "Hochwert", "Punkt"},         std::nullopt, "keine Spalte für die Höhe"},
    NamesCase{"TwiceTheSameName",     GK,  {"Punkt", "Rechtswert", "Rechtswert", "Höhe"}, std::nullopt, "Rechtswert steht in Spalte 2 und Spalte 3"},
    NamesCase{"OnlyOneCoordinate",    GK,  {"Punkt", "Hochwert", "Wert", "Höhe"},        std::nullopt, "Hochwert ist benannt, Rechtswert nicht"},
    NamesCase{"OneFieldTwoNames",     GK,  {"Punkt", "Y/X", "Z", "H"},                   std::nullopt, "\u201EY/X\u201C nennt mehr als eine Spalte"},
    NamesCase{"AnotherSystemsNames",  WGS, {"Punkt", "Rechtswert", "Hochwert", "Höhe"},  std::nullopt, "ist Rechtswert, erwartet werden Breite und Länge"},
    NamesCase{"NothingKnown",         GK,  {"A", "B", "C", "D"},                         std::nullopt, ""}),
    Testing::RowName{});
// clang-format on

}  // namespace
}  // namespace Convert
