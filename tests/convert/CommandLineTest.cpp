/*
 * Tests ParseCommandLine, which turns an argument list into a CommandLine or leaves a refusal text
 * in `reason`. The first tests check accepted lines: options before, between and after the command
 * and files; the values that hold when nothing is named; and the file-format options in both the
 * "--opt value" and the "--opt=value" spelling. The UsageErrors table then lists refused lines.
 * Each row expects no result and a reason that contains a given fragment. Its rows are named by
 * Testing::RowName from their `name` field.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/CommandLine.hpp"

#include "TableRows.hpp"

namespace Convert {
namespace {

// Takes the arguments as a vector by value, so each test can pass a braced list of literals
// straight in; `reason` is shared across calls within a test and is only read after a refusal.
std::optional<CommandLine> Parse(std::vector<std::string> args, std::string& reason) {
    return ParseCommandLine(args, reason);
}

// Options may come before the command ("--format=csv" ahead of "wgs2gk") as well as after the
// files, and "--" ends the options, so "-b.txt" is read as an input file and not as an option.
TEST(CommandLine, ReadsOptionsBeforeAndAfterTheFiles) {
    std::string reason;
    const auto cl = Parse({"--format=csv", "wgs2gk", "a.txt", "--zone", "auto", "-o", "out.txt",
                           "--params", "0,0,0,0,0,0,-1.5", "--threads", "3", "--", "-b.txt"},
                          reason);
    ASSERT_TRUE(cl) << reason;
    EXPECT_EQ(cl->direction, Direction::WgsToGk);
    EXPECT_EQ(cl->format, Format::Csv);
    // "--zone auto" is expected to leave the zone unset, unlike the default of 3 that the next
    // test checks.
    EXPECT_FALSE(cl->zone.has_value());
    EXPECT_EQ(cl->output, "out.txt");
    // A "--params" list of seven comma-separated numbers makes the list the parameter source; its
    // seventh value, -1.5, is expected in rotz.
    EXPECT_EQ(cl->source, ParameterSource::List);
    EXPECT_EQ(cl->parameters.rotz, -1.5);
    EXPECT_EQ(cl->threads, 3u);
    EXPECT_EQ(cl->inputs, (std::vector<std::string>{"a.txt", "-b.txt"}));
}

// Checks what holds when the command stands alone, then a preset, a grid, and the command-less
// forms.
TEST(CommandLine, DefaultsAreTheWindows) {
    std::string reason;
    const auto cl = Parse({"wgs2gk"}, reason);
    ASSERT_TRUE(cl) << reason;
    EXPECT_EQ(cl->zone, 3);
    EXPECT_FALSE(cl->format.has_value());  // the input's dialect
    EXPECT_FALSE(cl->separator.has_value());
    EXPECT_FALSE(cl->keepInput);
    EXPECT_EQ(cl->source, ParameterSource::SettingsFile);
    EXPECT_TRUE(cl->inputs.empty());

    // The preset is found whatever its letter case: "brd gesamt 3" is expected back as "BRD gesamt
    // 3" with that preset's scale, dm = 12.6, and a lone "-" is kept as an input name.
    const auto preset = Parse({"gk2wgs", "--preset", "brd gesamt 3", "-"}, reason);
    ASSERT_TRUE(preset) << reason;
    EXPECT_EQ(preset->presetName, "BRD gesamt 3");
    EXPECT_EQ(preset->parameters.dm, 12.6);
    EXPECT_EQ(preset->inputs, std::vector<std::string>{"-"});

    const auto grid = Parse({"wgs2gk", "--grid", "/data/BETA2007.gsb", "--zone", "auto"}, reason);
    ASSERT_TRUE(grid) << reason;
    EXPECT_EQ(grid->source, ParameterSource::Grid);
    EXPECT_EQ(grid->grid, "/data/BETA2007.gsb");

    // "--show-params" with a preset or a grid, and "--help" alone, are accepted without a
    // conversion command.
    EXPECT_TRUE(Parse({"--show-params", "--preset", "NRW"}, reason));
    EXPECT_TRUE(Parse({"--show-params", "--grid", "BETA2007.gsb"}, reason));
    EXPECT_TRUE(Parse({"--help"}, reason));
}

// The separator is named by a word ("tab" gives '\t') or by the character itself (";"), and each
// DXF option is checked both when given and when left out.
TEST(CommandLine, FileOptions) {
    std::string reason;
    const auto cl = Parse(
        {"utm2wgs", "--format", "kml", "--separator", "tab", "--keep-input", "a.csv"}, reason);
    ASSERT_TRUE(cl) << reason;
    EXPECT_EQ(cl->format, Format::Kml);
    EXPECT_EQ(cl->separator, '\t');
    EXPECT_TRUE(cl->keepInput);
    const auto gpx = Parse({"gk2wgs", "--format=gpx", "--separator=;"}, reason);
    ASSERT_TRUE(gpx) << reason;
    EXPECT_EQ(gpx->format, Format::Gpx);
    EXPECT_EQ(gpx->separator, ';');
    const auto dxf = Parse(
        {"wgs2utm", "--format", "dxf", "--dxf-layers", "--dxf-text-size=2.5", "--dxf-height-text"},
        reason);
    ASSERT_TRUE(dxf) << reason;
    EXPECT_EQ(dxf->format, Format::Dxf);
    EXPECT_TRUE(dxf->dxf.layersByCode);
    EXPECT_TRUE(dxf->dxf.heightText);
    EXPECT_EQ(dxf->dxf.textSize, 2.5);
    // With "--format dxf" but no DXF options, layers by code and height text are off and the text
    // size is 1.0.
    const auto plain = Parse({"gk2gk", "--zone", "4", "--format", "dxf"}, reason);
    ASSERT_TRUE(plain) << reason;
    EXPECT_FALSE(plain->dxf.layersByCode);
    EXPECT_FALSE(plain->dxf.heightText);
    EXPECT_EQ(plain->dxf.textSize, 1.0);
    // A sheet name may contain a blank, and the file after it is still taken as an input.
    const auto xlsx = Parse({"gk2utm", "--format", "xlsx", "--sheet", "Blatt 2", "a.xlsx"}, reason);
    ASSERT_TRUE(xlsx) << reason;
    EXPECT_EQ(xlsx->format, Format::Xlsx);
    EXPECT_EQ(xlsx->sheet, "Blatt 2");
    EXPECT_EQ(xlsx->inputs, std::vector<std::string>{"a.xlsx"});
}

// One refused command line. `reason` is only a fragment that the refusal text must contain, and
// `name` becomes the test name, so it must be letters, digits and '_'.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string reason;
};

// GoogleTest prints a failing parameter through PrintTo; printing only the row's name keeps the
// message short and matching the test name.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageErrors : public testing::TestWithParam<UsageCase> {};

// The full reason goes into the failure message, so a wrong or reworded text shows what the parser
// actually said.
TEST_P(UsageErrors, AreRefusedWithAReason) {
    std::string reason;
    EXPECT_FALSE(ParseCommandLine(GetParam().args, reason).has_value());
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, UsageErrors, testing::Values(
    //        name                     arguments                                               part of the reason
    UsageCase{"NoCommand",             {},                                                     "Befehl fehlt"},
    UsageCase{"UnknownCommand",        {"gk2xyz"},                                             "unbekannter Befehl"},
    UsageCase{"ZoneForGk2wgs",         {"gk2wgs", "--zone", "3"},                              "nur für wgs2gk"},
    UsageCase{"FractionalZone",        {"wgs2gk", "--zone", "3.5"},                            "--zone"},
    UsageCase{"ZoneOutOfRange",        {"wgs2gk", "--zone", "61"},                             "--zone"},
    UsageCase{"ZoneWithoutValue",      {"wgs2gk", "--zone"},                                   "fehlt der Wert"},
    UsageCase{"UnknownFormat",         {"wgs2gk", "--format", "json"},                         "unbekanntes Format"},
    UsageCase{"UnknownPreset",         {"wgs2gk", "--preset", "Bayern"},                       "unbekannte Vorgabe"},
    UsageCase{"ThreeParameters",       {"wgs2gk", "--params", "1,2,3"},                        "3 statt sieben"},
    UsageCase{"PresetAndParameters",   {"wgs2gk", "--preset", "NRW", "--params", "0,0,0,0,0,0,0"}, "schließen einander aus"},
    UsageCase{"GridAndPreset",         {"wgs2gk", "--grid", "BETA2007.gsb", "--preset", "NRW"}, "schließen einander aus"},
    UsageCase{"ParametersAndGrid",     {"gk2wgs", "--params", "0,0,0,0,0,0,0", "--grid", "BETA2007.gsb"}, "schließen einander aus"},
    UsageCase{"EmptyGrid",             {"gk2wgs", "--grid="},                                  "--grid braucht"},
    UsageCase{"GridWithoutValue",      {"gk2wgs", "--grid"},                                   "fehlt der Wert"},
    UsageCase{"NoThreads",             {"wgs2gk", "--threads", "0"},                           "--threads"},
    UsageCase{"UnknownOption",         {"wgs2gk", "-x"},                                       "unbekannte Option"},
    UsageCase{"ValueForAFlag",         {"wgs2gk", "--help=1"},                                 "nimmt keinen Wert"},
    UsageCase{"FileWithShowParams",    {"--show-params", "a.txt"},                             "unbekannter Befehl"},
    UsageCase{"UnknownSeparator",      {"gk2wgs", "--separator", "|"},                         "unbekanntes Trennzeichen"},
    UsageCase{"GpxOfGaussKrueger",     {"wgs2gk", "--format", "gpx"},                          "nur für Ergebnisse in Breite und Länge"},
    UsageCase{"KmlOfUtm",              {"gk2utm", "--format=kml"},                             "nur für Ergebnisse in Breite und Länge"},
    UsageCase{"KeepInputWithAValue",   {"gk2wgs", "--keep-input=ja"},                          "nimmt keinen Wert"},
    UsageCase{"DxfOfLatitudes",        {"gk2wgs", "--format", "dxf"},                          "--format dxf gilt nur für Ergebnisse in Rechts- und Hochwert"},
    UsageCase{"DxfOfUtmToWgs",         {"utm2wgs", "--format=dxf"},                            "--format dxf gilt nur"},
    UsageCase{"DxfOfGeographicSystem", {"--from", "dhdn-gk3", "--to", "EPSG:4326", "--format", "dxf"},"--format dxf gilt nur"},
    UsageCase{"DxfLayersWithoutDxf",   {"wgs2gk", "--dxf-layers"},                             "gelten nur mit --format dxf"},
    UsageCase{"DxfHeightWithCsv",      {"wgs2gk", "--format", "csv", "--dxf-height-text"},     "gelten nur mit --format dxf"},
    UsageCase{"DxfTextSizeZero",       {"wgs2gk", "--format", "dxf", "--dxf-text-size", "0"},  "--dxf-text-size \u201E0\u201C"},
    UsageCase{"DxfTextSizeComma",      {"wgs2gk", "--format", "dxf", "--dxf-text-size", "2,5"}, "Texthöhe in Metern"},
    UsageCase{"DxfTextSizeHuge",       {"wgs2gk", "--format", "dxf", "--dxf-text-size", "1e9"}, "Texthöhe in Metern"},
    UsageCase{"EmptySheetName",        {"gk2wgs", "--sheet="},                                 "--sheet braucht"},
    UsageCase{"DxfLayersWithAValue",   {"wgs2gk", "--format", "dxf", "--dxf-layers=ja"},       "nimmt keinen Wert"}),
    Testing::RowName());
// clang-format on

}  // namespace
}  // namespace Convert
