// The file run that korvan-convert and the file dialog share: its refusals, the texts of its
// result for each front end, the output it keeps or discards, and the preview through its
// reader.

#include "convert/FileRun.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "DefaultParameters.hpp"
#include "TempFolder.hpp"

namespace Convert {
namespace {

using Testing::ReadBytes;
using Testing::WriteBytes;

// Options shared by the tests: one input, the default parameters for both the method choice and a
// Gauss-Krüger to WGS conversion, and two threads.
FileRunOptions Options(FrontEnd frontEnd, const std::string& input, const std::string& output) {
    FileRunOptions options;
    options.frontEnd = frontEnd;
    options.inputs = {input};
    options.output = output;
    options.choices.parameters = Testing::DefaultParameters;
    options.conversion = Conversion::Of(Direction::GkToWgs, Testing::DefaultParameters);
    options.threads = 2;
    return options;
}

// One row for each front end, with the refusal text it is expected to give.
struct SameFileCase {
    const char* name;
    FrontEnd frontEnd;
    const char* text;  // "%i" stands for the input's path
};

void PrintTo(const SameFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SameFileTable : public testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTable, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
    const SameFileCase& c = GetParam();
    Testing::TempFolder folder;
    const std::string input = folder.File("punkte.txt");
    WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    // Output and input are the same path. ChooseMethod accepts the run, the refusal comes from
    // CheckFiles, and since no output is ever opened the input keeps its bytes.
    FileRun run(Options(c.frontEnd, input, input));
    ASSERT_EQ(run.ChooseMethod(), std::nullopt);
    const std::optional<std::string> refusal = run.CheckFiles();
    // The command-line text names the input twice, hence two replacements; the dialog text has no
    // placeholder, so both finds fail and it is compared as written.
    std::string expected = c.text;
    if (const auto at = expected.find("%i"); at != std::string::npos)
        expected.replace(at, 2, input);
    if (const auto at = expected.find("%i"); at != std::string::npos)
        expected.replace(at, 2, input);
    EXPECT_EQ(refusal, expected);
    EXPECT_EQ(ReadBytes(input), "P1 3564087.91 5993949.046 28.59\n");
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnds, SameFileTable,
    testing::Values(SameFileCase{"CommandLine", FrontEnd::CommandLine,
                                 "-o %i ist die Eingabedatei %i; die Ergebnisse würden die "
                                 "Eingabe ersetzen. Bitte eine andere Ausgabedatei angeben."},
                    SameFileCase{"Dialog", FrontEnd::Dialog,
                                 "Die Ausgabedatei ist die Eingabedatei; die Ergebnisse würden "
                                 "sie ersetzen. Bitte eine andere wählen."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileRun, AMissingGridStopsTheRunBeforeAnyOutput) {
    Testing::TempFolder folder;
    const std::string input = folder.File("punkte.txt");
    WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    FileRunOptions options = Options(FrontEnd::CommandLine, input, folder.File("aus.txt"));
    // A grid is named that the given folder does not hold, so ChooseMethod refuses with error
    // 1003. The folder must still list only the input, so no output file was created.
    options.choices.grid = "fehlt.gsb";
    options.choices.gridFolder = folder.Path().string();
    FileRun run(std::move(options));
    const std::optional<std::string> refusal = run.ChooseMethod();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->starts_with("Fehler 1003: ")) << *refusal;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"punkte.txt"});
}

#if KORVAN_WITH_GRID
// A known grid asked for by a name that is not there is taken from a copy of the same grid
// among the grids found, here the user's folder "Gitter" beside the settings file.
TEST(FileRun, AKnownGridIsFoundUnderItsOtherName) {
    Testing::TempFolder folder;
    const std::string input = folder.File("punkte.txt");
    WriteBytes(input, "P1 3477000 5553000 100\n");
    std::filesystem::create_directory(folder.Path() / "Gitter");
    std::filesystem::copy_file(
        std::filesystem::path(KORVAN_SOURCE_GRIDS) / "de_hvbg_hessen_HeTA2010.tif",
        folder.Path() / "Gitter" / "de_hvbg_hessen_HeTA2010.tif");
    FileRunOptions options = Options(FrontEnd::CommandLine, input, folder.File("aus.txt"));
    // The run asks for a name other than the copy's, and the chosen grid path must still end with
    // the copy's file name.
    options.choices.grid = "HeTA2010.gsb";
    options.choices.gridFolder = folder.Path().string();
    FileRun run(std::move(options));
    const std::optional<std::string> refusal = run.ChooseMethod();
    EXPECT_FALSE(refusal.has_value()) << refusal.value_or("");
    EXPECT_TRUE(run.Method().gridPath.ends_with("de_hvbg_hessen_HeTA2010.tif"))
        << run.Method().gridPath;
}
#endif

// The dialog's summary: the points, the output, the failed lines, and the file's warnings.
TEST(FileRun, TheDialogGetsOneSummaryAndTheCommandLineItsCount) {
    Testing::TempFolder folder;
    const std::string input = folder.File("punkte.txt");
    // P2 has "x" as its Hochwert and fails. P3 differs from P1 only in a Hochwert 1000000 smaller;
    // it converts but draws the warning.
    WriteBytes(input,
               "P1 3564087.91 5993949.046 28.59\nP2 3564087.91 x 28.59\n"
               "P3 3564087.91 4993949.046 28.59\n");
    const std::string output = folder.File("aus.txt");
    {
        FileRun run(Options(FrontEnd::Dialog, input, output));
        ASSERT_EQ(run.ChooseMethod(), std::nullopt);
        ASSERT_EQ(run.CheckFiles(), std::nullopt);
        ASSERT_EQ(run.OpenOutput(), std::nullopt);
        const FileRunResult result = run.Convert();
        EXPECT_EQ(result.status, kSomeLinesFailed);
        EXPECT_EQ(result.messages,
                  std::vector<std::string>{
                      "2 Punkte umgerechnet in " + output +
                      ".\n1 Zeilen nicht umgerechnet:\nZeile 2: Feld 3 \u201Ex\u201C: Fehler 13: "
                      "Typen unverträglich\nWarnung: 1 Gauß-Krüger-Punkt außerhalb "
                      "Deutschlands, Zeile 3"});
    }
    const std::string written = ReadBytes(output);
    // Three line ends for two converted points; the command-line run below must write the same
    // bytes.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);

    FileRunOptions options = Options(FrontEnd::CommandLine, input, output);
    options.stream.messageFd = -1;  // the failed line is printed as it comes, not here
    // The command-line run skips CheckFiles and writes over the output the dialog left. Its one
    // message counts the failed lines against all three.
    FileRun run(std::move(options));
    ASSERT_EQ(run.ChooseMethod(), std::nullopt);
    ASSERT_EQ(run.OpenOutput(), std::nullopt);
    const FileRunResult result = run.Convert();
    EXPECT_EQ(result.status, kSomeLinesFailed);
    EXPECT_EQ(result.messages, std::vector<std::string>{"1 von 3 Zeilen nicht umgerechnet"});
    EXPECT_EQ(ReadBytes(output), written);
}

// A workbook's summary tells of the empty rows it left out and of the sheet it took.
TEST(FileRun, AWorkbooksSummaryNamesItsSkippedRowsAndItsSheet) {
    Testing::TempFolder folder;
    // The workbook is a fixture from the source tree. The dialog's text expects four points, one
    // failed row, two empty rows skipped, and the first of two sheets taken.
    const std::string input = std::string(KORVAN_CONVERT_FIXTURES) + "/punkte.xlsx";
    const std::string output = folder.File("aus.xlsx");
    {
        FileRun run(Options(FrontEnd::Dialog, input, output));
        ASSERT_EQ(run.ChooseMethod(), std::nullopt);
        ASSERT_EQ(run.OpenOutput(), std::nullopt);
        const FileRunResult result = run.Convert();
        EXPECT_EQ(result.status, kSomeLinesFailed);
        EXPECT_EQ(result.messages,
                  std::vector<std::string>{
                      "4 Punkte umgerechnet in " + output +
                      ".\n1 Zeilen nicht umgerechnet:\nZeile 7: Feld 2 \u201E2024-03-01\u201C: "
                      "Fehler 13: Typen unverträglich\n2 leere Zeilen der Arbeitsmappe "
                      "übersprungen.\nWarnung: Tabellenblatt \u201EMessung\u201C gelesen, das "
                      "erste der Mappe (\u201EMessung\u201C, \u201EZweites Blatt\u201C)"});
    }
    FileRunOptions options = Options(FrontEnd::CommandLine, input, output);
    options.stream.messageFd = -1;  // the failed row and the sheet are printed as they come
    FileRun run(std::move(options));
    ASSERT_EQ(run.ChooseMethod(), std::nullopt);
    ASSERT_EQ(run.OpenOutput(), std::nullopt);
    const FileRunResult result = run.Convert();
    // The command line keeps the skipped rows as a message of its own, ahead of the failed-line
    // count, which reckons six rows in all.
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{"2 leere Zeilen der Arbeitsmappe übersprungen",
                                        "1 von 6 Zeilen nicht umgerechnet"}));
}

// A cancelled run leaves the output file as it was; each front end words it its way.
TEST(FileRun, ACancelledRunKeepsTheFormerOutput) {
    Testing::TempFolder folder;
    const std::string input = folder.File("punkte.txt");
    WriteBytes(input, "P1 3564087.91 5993949.046 28.59\n");
    const std::string output = folder.File("aus.txt");
    WriteBytes(output, "alt\n");
    // The flag is set before Convert starts, so each run is cancelled at once; both front ends
    // share it.
    const std::atomic<bool> cancel{true};
    const struct {
        FrontEnd frontEnd;
        std::vector<std::string> messages;
    } cases[] = {
        {FrontEnd::Dialog, {"Umrechnung abgebrochen. " + output + " wurde nicht geschrieben."}},
        {FrontEnd::CommandLine, {"Umrechnung abgebrochen", output + " bleibt unverändert"}},
    };
    for (const auto& c : cases) {
        FileRunOptions options = Options(c.frontEnd, input, output);
        options.cancel = &cancel;
        FileRun run(std::move(options));
        ASSERT_EQ(run.ChooseMethod(), std::nullopt);
        ASSERT_EQ(run.OpenOutput(), std::nullopt);
        const FileRunResult result = run.Convert();
        EXPECT_TRUE(result.Failed());
        EXPECT_EQ(result.messages, c.messages);
        // The former bytes stay, and the folder lists only the input and the output, so nothing
        // the run began remains beside them.
        EXPECT_EQ(ReadBytes(output), "alt\n");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"aus.txt", "punkte.txt"}));
    }
}

// The preview reads what the run reads: a GPX file's points without the names the reader
// gives their fields, a quoted field with a line end as one record, and no comment lines.
TEST(FilePreview, ShowsTheRecordsAsTheRunReadsThem) {
    Testing::TempFolder folder;
    const std::string gpx = folder.File("weg.gpx");
    WriteBytes(gpx,
               "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"Test\">"
               "<wpt lat=\"54.07\" lon=\"9.97\"><ele>65.7</ele><name>P1</name></wpt></gpx>\n");
    // Previewed for geographic input, the GPX file gives one record per point, with the name first
    // and the latitude second.
    const FilePreview points = PreviewFile(gpx, Core::System::Geographic, 20);
    EXPECT_TRUE(points.gpx);
    ASSERT_EQ(points.records.size(), 1u);
    EXPECT_EQ(points.records[0][0], "P1");
    EXPECT_EQ(points.records[0][1], "54.07");

    const std::string list = folder.File("liste.csv");
    WriteBytes(list,
               "# Aufnahme\nPunkt;Rechtswert;Hochwert;Höhe\n\"P1\nMühle\";3564087,91;"
               "5993949,046;28,59\nP2;3564087,91;5993949,046;28,59\n");
    // At most 2 records are asked for. The comment line is skipped, the header is the first
    // record, and the quoted field across a line end makes the second; `widest` is the field count
    // of the widest record, four here.
    const FilePreview records = PreviewFile(list, Core::System::GaussKrueger, 2);
    EXPECT_FALSE(records.gpx);
    EXPECT_EQ(records.refusal, std::nullopt);
    ASSERT_EQ(records.records.size(), 2u) << "only as many as asked for";
    EXPECT_EQ(records.records[0][0], "Punkt");
    EXPECT_EQ(records.records[1][0], "P1\nMühle");
    EXPECT_EQ(records.widest, 4u);

    // The same GPX file previewed for Gauss-Krüger input is refused, and the refusal starts with
    // the file's path.
    const FilePreview refused = PreviewFile(gpx, Core::System::GaussKrueger, 20);
    ASSERT_TRUE(refused.refusal.has_value());
    EXPECT_TRUE(refused.refusal->starts_with(gpx + " ist eine XML-Datei")) << *refused.refusal;
}

}  // namespace
}  // namespace Convert
