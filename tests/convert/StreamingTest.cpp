#include <algorithm>
#include <charconv>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "TempFolder.hpp"

#include "convert/LineFormat.hpp"
#include "convert/Streaming.hpp"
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

    struct Run {
        StreamSummary summary;
        std::string output;
        std::string messages;
    };

    Run Convert(const std::vector<std::string>& inputs, unsigned threads) {
        const fs::path out = folder_.Path() / "out";
        const fs::path err = folder_.Path() / "err";
        fs::remove(out);
        fs::remove(err);
        int outFd = -1;
        int errFd = -1;
        EXPECT_EQ(Platform::CreateNewFile(out.string(), 0600, outFd), 0);
        EXPECT_EQ(Platform::CreateNewFile(err.string(), 0600, errFd), 0);
        StreamOptions options;
        options.threads = threads;
        options.messageFd = errFd;
        options.format = conversion_.output.format;
        Run run;
        run.summary = ConvertFiles(inputs, outFd, conversion_, options);
        Platform::CloseFile(outFd);
        Platform::CloseFile(errFd);
        run.output = Testing::ReadBytes(out);
        run.messages = Testing::ReadBytes(err);
        return run;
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

}  // namespace
}  // namespace Convert
