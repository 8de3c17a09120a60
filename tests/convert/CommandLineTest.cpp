#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/CommandLine.hpp"

namespace Convert {
namespace {

std::optional<CommandLine> Parse(std::vector<std::string> args, std::string& reason) {
    return ParseCommandLine(args, reason);
}

TEST(CommandLine, ReadsOptionsBeforeAndAfterTheFiles) {
    std::string reason;
    const auto cl = Parse({"--format=csv", "wgs2gk", "a.txt", "--zone", "auto", "-o", "out.txt",
                           "--params", "0,0,0,0,0,0,-1.5", "--threads", "3", "--", "-b.txt"},
                          reason);
    ASSERT_TRUE(cl) << reason;
    EXPECT_EQ(cl->direction, Direction::WgsToGk);
    EXPECT_EQ(cl->format, Format::Csv);
    EXPECT_FALSE(cl->zone.has_value());
    EXPECT_EQ(cl->output, "out.txt");
    EXPECT_EQ(cl->source, ParameterSource::List);
    EXPECT_EQ(cl->parameters.rotz, -1.5);
    EXPECT_EQ(cl->threads, 3u);
    EXPECT_EQ(cl->inputs, (std::vector<std::string>{"a.txt", "-b.txt"}));
}

TEST(CommandLine, DefaultsAreTheWindows) {
    std::string reason;
    const auto cl = Parse({"wgs2gk"}, reason);
    ASSERT_TRUE(cl) << reason;
    EXPECT_EQ(cl->zone, 3);
    EXPECT_EQ(cl->format, Format::Fixed);
    EXPECT_EQ(cl->source, ParameterSource::SettingsFile);
    EXPECT_TRUE(cl->inputs.empty());

    const auto preset = Parse({"gk2wgs", "--preset", "brd gesamt 3", "-"}, reason);
    ASSERT_TRUE(preset) << reason;
    EXPECT_EQ(preset->presetName, "BRD gesamt 3");
    EXPECT_EQ(preset->parameters.dm, 12.6);
    EXPECT_EQ(preset->inputs, std::vector<std::string>{"-"});

    const auto grid = Parse({"wgs2gk", "--grid", "/data/BETA2007.gsb", "--zone", "auto"}, reason);
    ASSERT_TRUE(grid) << reason;
    EXPECT_EQ(grid->source, ParameterSource::Grid);
    EXPECT_EQ(grid->grid, "/data/BETA2007.gsb");

    EXPECT_TRUE(Parse({"--show-params", "--preset", "NRW"}, reason));
    EXPECT_TRUE(Parse({"--show-params", "--grid", "BETA2007.gsb"}, reason));
    EXPECT_TRUE(Parse({"--help"}, reason));
}

struct UsageCase {
    std::vector<std::string> args;
    std::string reason;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    for (const std::string& arg : c.args) *os << arg << ' ';
}

class UsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreRefusedWithAReason) {
    std::string reason;
    EXPECT_FALSE(ParseCommandLine(GetParam().args, reason).has_value());
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(UsageCase{{}, "Befehl fehlt"}, UsageCase{{"gk2utm"}, "unbekannter Befehl"},
                    UsageCase{{"gk2wgs", "--zone", "3"}, "nur für wgs2gk"},
                    UsageCase{{"wgs2gk", "--zone", "3.5"}, "--zone"},
                    UsageCase{{"wgs2gk", "--zone", "61"}, "--zone"},
                    UsageCase{{"wgs2gk", "--zone"}, "fehlt der Wert"},
                    UsageCase{{"wgs2gk", "--format", "json"}, "unbekanntes Format"},
                    UsageCase{{"wgs2gk", "--preset", "Bayern"}, "unbekannte Vorgabe"},
                    UsageCase{{"wgs2gk", "--params", "1,2,3"}, "3 statt sieben"},
                    UsageCase{{"wgs2gk", "--preset", "NRW", "--params", "0,0,0,0,0,0,0"},
                              "schließen einander aus"},
                    UsageCase{{"wgs2gk", "--grid", "BETA2007.gsb", "--preset", "NRW"},
                              "schließen einander aus"},
                    UsageCase{{"gk2wgs", "--params", "0,0,0,0,0,0,0", "--grid", "BETA2007.gsb"},
                              "schließen einander aus"},
                    UsageCase{{"gk2wgs", "--grid="}, "--grid braucht"},
                    UsageCase{{"gk2wgs", "--grid"}, "fehlt der Wert"},
                    UsageCase{{"wgs2gk", "--threads", "0"}, "--threads"},
                    UsageCase{{"wgs2gk", "-x"}, "unbekannte Option"},
                    UsageCase{{"wgs2gk", "--help=1"}, "nimmt keinen Wert"},
                    UsageCase{{"--show-params", "a.txt"}, "unbekannter Befehl"}));

}  // namespace
}  // namespace Convert
