#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "FilesRun.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"

#include "convert/LineFormat.hpp"
#include "convert/PointConversion.hpp"
#include "convert/Streaming.hpp"
#include "core/Systems.hpp"
#include "platform/Files.hpp"

namespace Convert {
namespace {

namespace fs = std::filesystem;

class Streaming : public testing::Test {
  protected:
    void SetUp() override {
        conversion_ = Conversion::Of(Direction::GkToWgs, Testing::DefaultParameters, Format::Csv);
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder_.File(name);
        Testing::WriteBytes(path, text);
        return path;
    }

    using Run = Testing::FilesRun;

    Run Convert(const std::vector<std::string>& inputs, unsigned threads) {
        StreamOptions options;
        options.threads = threads;
        options.format = conversion_.output.format;
        return Testing::RunConvertFiles(folder_, inputs, conversion_, options);
    }

    // The output line by line, as the conversion of single lines gives it.
    std::string Reference(const std::string& text) {
        std::string out;
        Scratch scratch;
        bool headerPossible = true;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            static_cast<void>(
                ConvertLine(line, headerPossible, Dialect{}, conversion_, scratch, out));
            if (!IsBlankOrComment(StripLineEnd(line))) headerPossible = false;
        }
        return out;
    }

    Testing::TempFolder folder_;
    Conversion conversion_;
};

// Points over the zone with a header, comments, blank lines, bad lines and CR LF ends,
// long enough for many chunks.
std::string MixedFile(int lines, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> east(3350000, 3650000), north(5250000, 6100000);
    std::string text = "Nr Rechtswert Hochwert Hoehe\n";
    auto number = [&text](double value, int decimals) {
        char buffer[32];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
                .ptr;
        text += ' ';
        text.append(buffer, end);
    };
    for (int i = 1; i <= lines; ++i) {
        switch (i % 997) {
            case 5:
                text += "# Zwischenkommentar\n";
                continue;
            case 6:
                text += "\n";
                continue;
            case 7:
                text += "P 3564087.91 5993949.046 28,59\n";
                continue;
            case 8:
                text += "3564087.91 9974557 0\r\n";
                continue;
            default:
                break;
        }
        text += 'P';
        text += std::to_string(i);
        number(east(random), 3);
        number(north(random), 3);
        number((i % 500) * 0.25, 2);
        text += '\n';
    }
    return text;
}

TEST_F(Streaming, ParallelOutputEqualsLineByLineConversion) {
    const std::string text = MixedFile(40000, 7);
    ASSERT_GT(text.size(), 8 * kChunkBytes);
    const std::string file = Write("points.txt", text);
    const Run one = Convert({file}, 1);
    const Run three = Convert({file}, 3);
    EXPECT_FALSE(one.summary.fatal) << one.summary.fatal.value_or("");
    EXPECT_FALSE(three.summary.fatal);
    EXPECT_EQ(one.output, Reference(text));
    EXPECT_EQ(three.output, one.output);
    EXPECT_EQ(three.messages, one.messages);
    EXPECT_EQ(one.summary.lines, 40001u);
    EXPECT_EQ(one.summary.failedLines, 82u);  // lines 7 and 8 of every 997, 41 times each
    EXPECT_EQ(three.summary.points, one.summary.points);
    // The first bad line is line 8 of the file (the header is line 1).
    EXPECT_EQ(one.messages.rfind("korvan-convert: " + file + ", Zeile 8: Feld 4", 0), 0u)
        << one.messages.substr(0, 200);
}

TEST_F(Streaming, OverlongLineKeepsItsPlace) {
    const std::string text = "3564087.91 5993949.046 28.59\n" +
                             std::string(kLongestLine + 1000, '7') +
                             "\n3564087.91 5993949.046 28,59\n3564087.91 5993949.046 28.59\n";
    const std::string file = Write("long.txt", text);
    for (unsigned threads : {1u, 2u}) {
        const Run run = Convert({file}, threads);
        ASSERT_FALSE(run.summary.fatal) << run.summary.fatal.value_or("");
        EXPECT_EQ(run.summary.lines, 4u);
        EXPECT_EQ(run.summary.points, 2u);
        const std::string point = Reference("3564087.91 5993949.046 28.59\n");
        EXPECT_EQ(run.output, point + ",,\n,,\n" + point);
        EXPECT_NE(run.messages.find("Zeile 2: Zeile zu lang"), std::string::npos);
        EXPECT_NE(run.messages.find("Zeile 3: Feld 3"), std::string::npos) << run.messages;
    }
}

TEST_F(Streaming, EachFileCountsItsOwnLinesAndMayHaveAHeader) {
    const std::string a = Write("a.txt", "Nr Y X H\nP1 3564087.91 5993949.046 x\n");
    const std::string b = Write("b.txt", "# b\nNr Y X H\n3564087.91 5993949.046");  // no line end
    const Run run = Convert({a, b}, 2);
    EXPECT_EQ(run.output,
              "Nr,Breite,Länge,Höhe\nP1,,,\n# b\nNr,Breite,Länge,Höhe\n"
              "3564087.91 5993949.046\n");
    EXPECT_EQ(run.messages,
              "korvan-convert: " + a + ", Zeile 2: Feld 4 \u201Ex\u201C: Fehler 13: " +
                  "Typen unverträglich\nkorvan-convert: " + b +
                  ", Zeile 3: zu wenige Felder (2): erwartet werden drei Zahlen, davor wahlweise "
                  "ein Punktname\n");
    EXPECT_EQ(run.summary.lines, 5u);
    EXPECT_EQ(run.summary.failedLines, 2u);
}

TEST_F(Streaming, UnreadableInputEndsTheRun) {
    const std::string a = Write("a.txt", "3564087.91 5993949.046 28.59\n");
    const Run run = Convert({a, (folder_.Path() / "missing.txt").string()}, 2);
    ASSERT_TRUE(run.summary.fatal);
    EXPECT_NE(run.summary.fatal->find("missing.txt kann nicht gelesen werden"), std::string::npos);
}

// The same run into a file and onto a console that shows characters (a Windows console):
// the file keeps the encoding of its dialect, the console gets UTF-8 without a byte-order mark.
struct ConsoleCase {
    std::string name;
    std::string input;
    Direction direction;
    std::optional<Format> format;
    std::string inFile;     // a part of the output written into a file
    std::string onConsole;  // the same part written onto the console
};

void PrintTo(const ConsoleCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleOutput : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleOutput, HasTheCharactersOfTheFile) {
    const ConsoleCase& c = GetParam();
    Testing::TempFolder folder;
    const std::string input = folder.File("punkte.txt");
    Testing::WriteBytes(input, c.input);
    const Conversion conversion =
        Conversion::Of(c.direction, Testing::DefaultParameters, c.format.value_or(Format::Fixed));
    for (const bool console : {false, true}) {
        StreamOptions options;
        options.format = c.format;
        options.consoleOutput = console;
        const Testing::FilesRun run =
            Testing::RunConvertFiles(folder, {input}, conversion, options);
        ASSERT_FALSE(run.summary.fatal) << run.summary.fatal.value_or("");
        EXPECT_EQ(run.summary.failedLines, 0u) << run.messages;
        const std::string& part = console ? c.onConsole : c.inFile;
        EXPECT_NE(run.output.find(part), std::string::npos)
            << (console ? "console: " : "file: ") << run.output;
        if (console) {
            EXPECT_EQ(run.output.find("\xEF\xBB\xBF"), std::string::npos) << "no BOM";
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ConsoleOutput, testing::Values(
    ConsoleCase{"ExcelListInWindows1252",
                "Nr;Rechtswert;Hochwert;H\xF6he\r\nM\xFChle 1;3564087,91;5993949,046;28,59\r\n"
                "Stra\xDF" "enecke;3564087,91;5993949,046;28,59\r\n",
                Direction::GkToWgs, std::nullopt,
                "L\xE4nge;H\xF6he\r\nM\xFChle 1;54,0721596162;",
                "L\u00E4nge;H\u00F6he\r\nM\u00FChle 1;54,0721596162;"},
    ConsoleCase{"Utf8WithByteOrderMark",
                "\xEF\xBB\xBFNr Rechtswert Hochwert H\u00F6he\n"
                "\u00D6l-Tank 3564087.91 5993949.046 28.59\n",
                Direction::GkToWgs, std::nullopt,
                "\xEF\xBB\xBFNr ", "\u00D6l-Tank "},
    ConsoleCase{"DrawingTextsInWindows1252",
                "\u00D6l-Tank 3564087.91 5993949.046 28.59\n",
                Direction::GkToUtm, Format::Dxf,
                "  1\r\n\xD6l-Tank\r\n", "  1\r\n\u00D6l-Tank\r\n"}),
    Testing::RowName());
// clang-format on

#if KORVAN_WITH_GRID
// The official method and normal heights through the shipped grids: HeTA2010, SeTa2016 and
// BeTA2007, GCG2016. Their chunks' points are converted in an order of their places, not of
// the file; the results must be those of the lines converted one by one, to the bit.
Core::Conversion ThroughGrids(Core::System from, Core::System to, bool heights) {
    const std::string grids = KORVAN_SOURCE_GRIDS;
    Core::Conversion conversion;
    conversion.from = from;
    conversion.to = to;
    conversion.gkZone = std::nullopt;
    conversion.method.official = true;
    // Points of Hessen: its grid, and no other grid for those outside it.
    conversion.state = Core::State::HE;
    conversion.method.grids = Core::KnownGrids({grids + "/de_hvbg_hessen_HeTA2010.tif",
                                                grids + "/de_lgvl_saarland_SeTa2016.tif",
                                                grids + "/de_adv_BETA2007.tif"});
    if (heights) {
        conversion.heights = Core::Heights::Dhhn2016;
        conversion.quasigeoidPath = grids + "/de_bkg_gcg2016.tif";
    }
    return conversion;
}

std::string Fixed(double value, int decimals) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    return std::string(buffer, end);
}

// Points in random order, most in Hessen, the others over Germany and beyond the grids, in
// Gauss-Krüger zone 3 or in latitude and longitude; with lines that fail in reading.
std::string PointsAroundHessen(int lines, bool geographic, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string text = "Nr Rechtswert Hochwert Hoehe\n";
    for (int i = 1; i <= lines; ++i) {
        const double wide = unit(random);
        const bool hessen = unit(random) < 0.6;
        const double across = unit(random);
        double a = 0, b = 0;
        if (geographic) {
            a = hessen ? 49.4 + 2.2 * across : 46.5 + 9.5 * across;
            b = hessen ? 7.8 + 2.4 * wide : 5.0 + 11.0 * wide;
        } else {
            a = hessen ? 3420000 + 150000 * wide : 3200000 + 600000 * wide;
            b = hessen ? 5470000 + 255000 * across : 5150000 + 1000000 * across;
        }
        text += 'P';
        text += std::to_string(i);
        for (const std::string& value : {Fixed(a, geographic ? 9 : 3), Fixed(b, geographic ? 9 : 3),
                                         Fixed(unit(random) * 900, 3)}) {
            text += ' ';
            text += value;
        }
        text += '\n';
        if (i % 211 == 0) text += "X 3500000 fuenf 7\n# Kommentar\n\n";
    }
    return text;
}

struct GridRunCase {
    std::string name;
    Core::System from;
    Core::System to;
    bool heights;
};

class GridRuns : public Streaming, public testing::WithParamInterface<GridRunCase> {};

TEST_P(GridRuns, GiveTheResultsOfTheLinesOneByOne) {
    const GridRunCase& c = GetParam();
    conversion_.point = ThroughGrids(c.from, c.to, c.heights);
    const std::string text = PointsAroundHessen(9000, c.from == Core::System::Geographic, 20261213);
    ASSERT_GT(text.size(), 2 * kChunkBytes);
    const std::string file = Write("points.txt", text);
    const Run one = Convert({file}, 1);
    const Run three = Convert({file}, 3);
    ASSERT_FALSE(one.summary.fatal) << one.summary.fatal.value_or("");
    ASSERT_FALSE(three.summary.fatal) << three.summary.fatal.value_or("");
    EXPECT_TRUE(one.output == Reference(text)) << "the output differs from the lines' own";
    EXPECT_TRUE(three.output == one.output) << "three threads' output differs from one's";
    EXPECT_EQ(three.messages, one.messages);
    // Points outside Hessen's grid (no other grid stands in), and the lines that cannot be read.
    EXPECT_GT(one.summary.failedLines, 42u);
    EXPECT_LT(one.summary.failedLines, 4000u);
    // Each point once on its Gauss-Krüger side, whichever thread and chunk it was in.
    const auto rows = Core::Transformations();
    std::uint64_t counted = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == Core::TransformationKind::HorizontalGrid)
            counted += one.summary.transformations[i];
        EXPECT_EQ(three.summary.transformations[i], one.summary.transformations[i]) << rows[i].name;
    }
    EXPECT_EQ(counted, one.summary.points);
    EXPECT_GT(one.summary.transformations[Core::IndexOf(*Core::GridRowOf("HeTA2010.gsb"))], 4000u);
    EXPECT_EQ(one.summary.transformations[Core::IndexOf(*Core::GridRowOf("BETA2007.gsb"))], 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridRuns,
    testing::Values(GridRunCase{"GkToUtm", Core::System::GaussKrueger, Core::System::Utm, false},
                    GridRunCase{"GkToEtrsWithHeights", Core::System::GaussKrueger,
                                Core::System::Geographic, true},
                    GridRunCase{"EtrsToGkWithHeights", Core::System::Geographic,
                                Core::System::GaussKrueger, true}),
    [](const testing::TestParamInfo<GridRunCase>& info) { return info.param.name; });

// One chunk of a few lines, against the lines one by one: a header, points of Hessen from
// north-east to south-west (the reverse of their order in the batch), a point of BeTA2007
// between them, points outside every grid, a line that cannot be read, a comment.
TEST(PointBatch, AChunkGivesTheResultsOfItsLinesOneByOne) {
    Conversion conversion = Conversion::Of(Direction::GkToWgs, Testing::DefaultParameters);
    conversion.point = ThroughGrids(Core::System::GaussKrueger, Core::System::Geographic, true);
    conversion.output = StyleFor(Format::Csv, Dialect{});
    const std::vector<std::string> lines{
        "Nr Rechtswert Hochwert Hoehe", "H1 3534000 5685000 410", "H2 3477000 5606000 120.5",
        "A1 3500000 4000000 10",        "B1 3700000 5900000 30",  "# Kommentar",
        "H3 3549000 5600000 300",       "X1 3450000 fuenf 7",     "H4 3477000 5553000 250",
        "A2 3477000 5553000 1e300",     "S1 3340000 5465000 200", "H5 3475000 5524000 90",
    };
    Chunk chunk;
    chunk.headerPossible = true;
    std::string expected;
    std::vector<std::string> expectedFailures;
    Scratch single;
    bool headerPossible = true;
    for (const std::string& line : lines) {
        chunk.text += line + "\n";
        const LineResult result =
            ConvertLine(line, headerPossible, Dialect{}, conversion, single, expected);
        if (result.Failed()) expectedFailures.push_back(result.failure);
        if (!IsBlankOrComment(line)) headerPossible = false;
    }
    Scratch scratch;
    ConvertChunk(chunk, conversion, scratch);
    EXPECT_EQ(chunk.output, expected);
    std::vector<std::string> failures;
    for (const LineFailure& failure : chunk.failures) failures.push_back(failure.message);
    EXPECT_EQ(failures, expectedFailures);
    // B1 and S1 lie outside Hessen's grid: failures, not points of another grid.
    EXPECT_EQ(chunk.failures.size(), 5u);
    EXPECT_EQ(chunk.points, 5u);
    EXPECT_EQ(chunk.transformations[Core::IndexOf(*Core::GridRowOf("HeTA2010.gsb"))], 5u);
    EXPECT_EQ(chunk.transformations[Core::IndexOf(*Core::GridRowOf("SeTa2016.gsb"))], 0u);
}
#endif

}  // namespace
}  // namespace Convert
