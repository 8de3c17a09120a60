// Runs of the built korvan-convert on small files. The program is copied into a folder of its
// own for each test, so that the GPS.ini beside it is the test's alone.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <expat.h>
#include <gtest/gtest.h>

#include "platform/Files.hpp"

#include "OrdinaryUser.hpp"
#include "ProcessTesting.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

// What one run leaves behind: its exit status, -1 when it did not exit normally, and the bytes of
// its standard output and standard error.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps text in single quotes for the shell. Each quote inside becomes '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s' and no character is interpreted.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

// Splits at LF only: a CR stays at the end of its line (as "\"Hof\r" below), and a final LF yields
// no empty last element.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test gets a fresh TempFolder. The built program is copied into its bin folder, so the
// GPS.ini beside the program, its grids folder and any leftovers belong to this test alone.
class Program : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder_.Path() / "bin");
        program_ = folder_.Path() / "bin" / "korvan-convert";
        fs::copy_file(KORVAN_CONVERT_PROGRAM, program_);
    }

    // Writes `text` byte for byte into the test's folder and returns the path, for passing as an
    // argument.
    fs::path File(const std::string& name, const std::string& text) {
        const fs::path path = folder_.Path() / name;
        Testing::WriteBytes(path, text);
        return path;
    }

    // `shell` comes before the program in the shell's command (a ulimit, say); with `pipe`
    // the input arrives through a pipe instead of a file.
    Result Run(const std::vector<std::string>& args, const std::string& input = "",
               const std::string& shell = "", bool pipe = false) {
        // Standard input, output and error go through files of these fixed names. That is why
        // "stdin", "stdout" and "stderr" appear in the folder listings the tests compare.
        const fs::path in = folder_.Path() / "stdin";
        const fs::path out = folder_.Path() / "stdout";
        const fs::path err = folder_.Path() / "stderr";
        // Written even when empty, so without `pipe` the program always reads a regular file,
        // never the terminal.
        Testing::WriteBytes(in, input);
        std::string command = shell;
        // cat makes standard input a pipe, which cannot be sized or read again, while the program
        // still sees the same bytes as from the file.
        if (pipe) command += "cat " + Quote(in.string()) + " | ";
        // prefix_ comes after `shell` and after the pipe, so environment settings and setpriv
        // apply to the program alone, not to cat or a ulimit.
        command += prefix_ + Quote(program_.string());
        for (const std::string& arg : args) {
            command += ' ';
            command += Quote(arg);
        }
        if (!pipe) command += " <" + Quote(in.string());
        command += " >";
        command += Quote(out.string());
        command += " 2>";
        command += Quote(err.string());
        // system runs the whole line through the shell, and its status is decoded with the wait
        // macros.
        const int status = std::system(command.c_str());
        Result result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Testing::ReadBytes(out);
        result.err = Testing::ReadBytes(err);
        return result;
    }

    // Runs the program as an ordinary user (root may write into any folder), with its own
    // settings in a new folder, which is returned.
    fs::path RunAsOrdinaryUser() {
        // The ordinary user must be able to create files in the test's folder, so it is opened to
        // everyone, and so is the settings folder below.
        fs::permissions(folder_.Path(), fs::perms::all);
        const fs::path config = folder_.Path() / "config";
        fs::create_directory(config);
        fs::permissions(config, fs::perms::all);
        // The program looks for the user's own settings below XDG_CONFIG_HOME, here the new
        // folder, as in config/Korvan/GPS.ini below.
        prefix_ = "XDG_CONFIG_HOME=" + Quote(config.string()) + " ";
        // Only root switches users. setpriv takes the user and group id Testing::OrdinaryUserId
        // and clears the supplementary groups, since root could write into the protected program
        // folder.
        if (::geteuid() == 0) {
            const std::string id = std::to_string(Testing::OrdinaryUserId);
            prefix_ += "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
        }
        return config;
    }

    // The program's folder as installed: nobody may write into it.
    void ProtectProgramFolder() {
        // Read and execute for everyone, write for nobody, so the program cannot create or change
        // files beside itself.
        fs::permissions(program_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                                    fs::perms::group_read | fs::perms::group_exec |
                                                    fs::perms::others_read |
                                                    fs::perms::others_exec);
    }

    Testing::TempFolder folder_;
    fs::path program_;
    // Empty until RunAsOrdinaryUser fills it. It stays set for every later Run of the same test.
    std::string prefix_;  // put before the program in the shell command (environment, user)
};

// The windows' default points as input lines, and their fixed-format results: WGS84 in columns of
// 15, 15 and 9 characters, Gauss-Krüger in three of 13.
const std::string kGkDefault = "3564087.91 5993949.046 28.59\n";
const std::string kWgsDefault = "54.0721596 9.9778816 65.78\n";
const std::string kGkResult = "  54.0721596162    9.9778817089    65.773\n";
const std::string kWgsResult = "  3564087.910   5993949.046        28.590\n";

TEST_F(Program, WindowsDefaultPointsGiveTheWindowsTexts) {
    // No GPS.ini is beside the fresh copy, so the built-in defaults are in force.
    ASSERT_FALSE(fs::exists(program_.parent_path() / "GPS.ini"));
    // The first run reads standard input, the second a file named as argument; both give the
    // windows' texts.
    const Result gk = Run({"gk2wgs"}, kGkDefault);
    EXPECT_EQ(gk.status, 0) << gk.err;
    EXPECT_EQ(gk.out, kGkResult);
    EXPECT_EQ(gk.err, "");

    const Result wgs = Run({"wgs2gk", File("wgs.txt", kWgsDefault).string()});
    EXPECT_EQ(wgs.status, 0) << wgs.err;
    EXPECT_EQ(wgs.out, kWgsResult);
}

TEST_F(Program, BlankSeparatedFilesKeepTheFixedFormat) {
    const fs::path file = File("liste.txt",
                               "Nr Rechtswert Hochwert Höhe\n"
                               "# Aufnahme 1987\n"
                               "\n"
                               "P1 3564087.91 5993949.046 28.59\n"
                               "3564087.91 5993949.046 28.59\n"
                               "Turm 3564087.91\t5993949.046 28.59 Spitze\n");
    // In the fixed format a name is followed by a blank and the three results. The header's names
    // become the result names, comment and blank lines pass, a tab separates fields, and the
    // trailing "Spitze" stays after the results.
    const Result fixed = Run({"gk2wgs", file.string()});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(fixed.out, "Nr Breite Länge Höhe\n# Aufnahme 1987\n\nP1 " + kGkResult + kGkResult +
                             "Turm   54.0721596162    9.9778817089    65.773 Spitze\n");

    // csv writes shortest double texts with commas. lines[4], the line without a name, is lines[3]
    // without its "P1,", and lines[5] puts "Turm" before and "Spitze" after the same values.
    const Result csv = Run({"gk2wgs", "--format", "csv", file.string()});
    EXPECT_EQ(csv.status, 0) << csv.err;
    const auto lines = Lines(csv.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Nr,Breite,Länge,Höhe");
    EXPECT_EQ(lines[3], "P1,54.07215961521193,9.977881707868852,65.77301825396717");
    EXPECT_EQ(lines[4], lines[3].substr(3));
    EXPECT_EQ(lines[5], "Turm," + lines[4] + ",Spitze");
}

// A list as German Excel saves it: ";", decimal commas, Windows-1252 (ä = E4, ö = F6, ü = FC),
// CR LF. It comes back in the same form, byte for byte but the results (the windows' texts of
// their default points).
TEST_F(Program, GermanExcelListsComeBackInTheirDialect) {
    const std::string gk =
        "Punkt;Rechtswert;Hochwert;H\xF6he\r\n"
        "# Aufnahme 1987\r\n"
        "\r\n"
        "P1 M\xFChle;3564087,91;5993949,046;28,59;gepr\xFC\x66t\r\n"
        "P2;3564087,91;x;28,59\r\n";
    const fs::path input = File("liste.csv", gk);
    const fs::path output = folder_.Path() / "liste-wgs84.csv";
    const Result toWgs = Run({"gk2wgs", "-o", output.string(), input.string()});
    EXPECT_EQ(toWgs.status, 1);
    // The message names the physical line (5) and the field (3).
    EXPECT_TRUE(Contains(toWgs.err, "Zeile 5: Feld 3 \u201Ex\u201C")) << toWgs.err;
    EXPECT_EQ(Testing::ReadBytes(output),
              "Punkt;Breite;L\xE4nge;H\xF6he\r\n"
              "# Aufnahme 1987\r\n"
              "\r\n"
              "P1 M\xFChle;54,0721596162;9,9778817089;65,773;gepr\xFC\x66t\r\n"
              "P2;;;\r\n");

    const fs::path wgs = File("wgs.csv",
                              "Punkt;Breite;L\xE4nge;H\xF6he\r\n"
                              "P1 M\xFChle;54,0721596;9,9778816;65,78\r\n");
    // With --keep-input the header gets the result names after the input's, and the line keeps its
    // decimal-comma values before the results.
    const Result toGk = Run({"wgs2gk", "--keep-input", wgs.string()});
    EXPECT_EQ(toGk.status, 0) << toGk.err;
    EXPECT_EQ(toGk.out,
              "Punkt;Breite;L\xE4nge;H\xF6he;Rechtswert;Hochwert;H\xF6he\r\n"
              "P1 M\xFChle;54,0721596;9,9778816;65,78;3564087,910;5993949,046;28,590\r\n");

    // UTF-8 with its byte-order mark, as Excel's "CSV UTF-8" writes it: the mark stays.
    const Result utf8 = Run({"gk2wgs"},
                            "\xEF\xBB\xBFPunkt;Rechtswert;Hochwert;Höhe\r\n"
                            "Mühle;3564087,91;5993949,046;28,59\r\n");
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(utf8.out,
              "\xEF\xBB\xBFPunkt;Breite;Länge;Höhe\r\n"
              "Mühle;54,0721596162;9,9778817089;65,773\r\n");
}

TEST_F(Program, NameWithABlankIsAPointAsFirstAndAsLaterLine) {
    const std::string line = "Hof Meyer,54.0721596,9.9778816,65.78\n";
    // The same line as first and as second line of the input: the blank in "Hof Meyer" neither
    // makes the first line a header nor splits the name.
    const Result r = Run({"wgs2gk"}, line + line);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Hof Meyer,3564087.910,5993949.046,28.590\n"
              "Hof Meyer,3564087.910,5993949.046,28.590\n");
    // A tab-separated line with decimal commas comes back with tabs and decimal commas.
    const Result tab = Run({"wgs2gk"}, "Hof Meyer\t54,0721596\t9,9778816\t65,78\n");
    EXPECT_EQ(tab.out, "Hof Meyer\t3564087,910\t5993949,046\t28,590\n") << tab.err;
    // DMS texts, as the window reads them: 54°04'19.77456" N = 54.0721596°.
    const Result dms =
        Run({"wgs2gk", "--separator", ";"}, "P1;54°04'19.77456\" N;9°58'40.37376\" O;65.78\n");
    EXPECT_EQ(dms.status, 0) << dms.err;
    EXPECT_EQ(dms.out, "P1;3564087.910;5993949.046;28.590\n");
}

TEST_F(Program, OddNamesComeBackAsTheyWere) {
    // A quoted name with CR LF and LF, one beginning with "#", a ";" inside quotes; a
    // byte-order mark inside the file is no mark but text.
    const std::string input =
        "\"Hof\r\nMeyer\nNord\";3564087,91;5993949,046;28,59\r\n"
        "\" #7\";3564087,91;5993949,046;28,59\r\n"
        "\"A;B\";3564087,91;5993949,046;28,59\r\n"
        "\xEF\xBB\xBF"
        "3564087,91;5993949,046;28,59\r\n";
    // The results of the first three records. The fourth, whose field 1 begins with the mark,
    // fails.
    const std::string result = ";54,0721596162;9,9778817089;65,773\r\n";
    const Result wgs = Run({"gk2wgs"}, input);
    EXPECT_EQ(wgs.status, 1);
    EXPECT_TRUE(Contains(wgs.err, "Zeile 6: Feld 1")) << wgs.err;
    // Two lines: that failure and the summary.
    EXPECT_EQ(Lines(wgs.err).size(), 2u) << wgs.err;
    // The failed record gets three empty fields, ";;", with CR LF. The mark is not written back.
    EXPECT_EQ(wgs.out, "\"Hof\r\nMeyer\nNord\"" + result + "\" #7\"" + result + "\"A;B\"" + result +
                           ";;\r\n");
    // The next run reads the names back as they were.
    const Result gk = Run({"wgs2gk"}, wgs.out);
    const std::vector<std::string> lines = Lines(gk.out);
    ASSERT_EQ(lines.size(), 6u) << gk.out;
    EXPECT_EQ(lines[0], "\"Hof\r");
    EXPECT_EQ(lines[1], "Meyer");
    EXPECT_TRUE(lines[2].starts_with("Nord\";3564087,9")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("\" #7\";3564087,9")) << lines[3];
    EXPECT_TRUE(lines[4].starts_with("\"A;B\";3564087,9")) << lines[4];
}

TEST_F(Program, OutputOntoAnInputIsRefusedBeforeReading) {
    const std::string text = "P1 3564087.91 5993949.046 28.59\n";
    const fs::path input = File("liste.txt", text);
    fs::create_directory(folder_.Path() / "unter");
    fs::create_symlink(input, folder_.Path() / "verweis.txt");
    fs::create_hard_link(input, folder_.Path() / "zweiter-name.txt");
    // Four spellings of the same file: itself, a symbolic link, a path through "unter/..", and a
    // hard link. Each must be recognised.
    for (const fs::path& target :
         {input, folder_.Path() / "verweis.txt", folder_.Path() / "unter" / ".." / "liste.txt",
          folder_.Path() / "zweiter-name.txt"}) {
        // "-" (standard input) comes before the file, yet the refusal must come first: status 2,
        // no output, input unchanged.
        const Result r = Run({"gk2wgs", "-o", target.string(), "-", input.string()}, text);
        EXPECT_EQ(r.status, 2) << target;
        EXPECT_TRUE(Contains(r.err, "ist die Eingabedatei")) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Testing::ReadBytes(input), text);
    }
}

TEST_F(Program, UtfSixteenIsRefusedOnceWithItsName) {
    // UTF-16LE built by hand: the mark FF FE, then each ASCII byte followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (char ch : std::string("P1 3564087.91 5993949.046 28.59\r\n")) {
        utf16 += ch;
        utf16 += '\0';
    }
    const fs::path target = folder_.Path() / "ziel.txt";
    const Result r = Run({"gk2wgs", "-o", target.string(), File("utf16.txt", utf16).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(r.err, "utf16.txt ist in UTF-16LE gespeichert")) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 2u) << r.err;  // the reason and "bleibt unverändert"
    // With the refusal the output file is never created.
    EXPECT_FALSE(fs::exists(target));
}

// A GPX reader of the test's own: the attributes and children of each <wpt>.
struct Waypoint {
    double lat = 0;
    double lon = 0;
    std::string ele;
    std::string name;
};

// Returns the text between the first `open` at or after `at` and the next `close` after it, and
// moves `at` past that `close`. Returns an empty string when `open` is not found.
std::string Between(const std::string& text, const std::string& open, const std::string& close,
                    std::size_t& at) {
    const std::size_t start = text.find(open, at);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find(close, start + open.size());
    at = end + close.size();
    return text.substr(start + open.size(), end - start - open.size());
}

// Reads each <wpt …>…</wpt> in turn. Inside it the four searches share one position, so they find
// lat, lon, ele and name only in that order.
std::vector<Waypoint> Waypoints(const std::string& gpx) {
    std::vector<Waypoint> points;
    std::size_t at = 0;
    for (;;) {
        const std::string element = Between(gpx, "<wpt ", "</wpt>", at);
        if (element.empty()) return points;
        std::size_t in = 0;
        Waypoint point;
        // stod reads the attribute text as a double, so 54.0721596162 below compares exactly with
        // the same literal.
        point.lat = std::stod(Between(element, "lat=\"", "\"", in));
        point.lon = std::stod(Between(element, "lon=\"", "\"", in));
        point.ele = Between(element, "<ele>", "</ele>", in);
        point.name = Between(element, "<name>", "</name>", in);
        points.push_back(point);
    }
}

TEST_F(Program, GpxAndKmlComeOutAndGpxGoesIn) {
    const std::string input =
        "Punkt;Rechtswert;Hochwert;Höhe\n"
        "Kirche & Turm;3564087,91;5993949,046;28,59\n"
        "P2;3564087,91;x;28,59\n";
    const Result gpx = Run({"gk2wgs", "--format", "gpx"}, input);
    // Status 1 for the failed P2, yet the GPX document is complete from its declaration to </gpx>.
    EXPECT_EQ(gpx.status, 1);
    EXPECT_TRUE(gpx.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx "))
        << gpx.out;
    EXPECT_TRUE(gpx.out.ends_with("</gpx>\n")) << gpx.out;
    const std::vector<Waypoint> points = Waypoints(gpx.out);
    // Only P1 becomes a waypoint: the header and the failed line are left out.
    ASSERT_EQ(points.size(), 1u) << gpx.out;
    EXPECT_EQ(points[0].lat, 54.0721596162);  // the window's ten decimals
    EXPECT_EQ(points[0].lon, 9.9778817089);
    EXPECT_EQ(points[0].ele, "65.773");
    // The & of the name comes out escaped.
    EXPECT_EQ(points[0].name, "Kirche &amp; Turm");

    const Result kml = Run({"gk2wgs", "--format=kml"}, input);
    // KML writes longitude before latitude in its coordinates, with the height third.
    EXPECT_TRUE(Contains(kml.out,
                         "<name>Kirche &amp; Turm</name>\n    <Point><coordinates>"
                         "9.9778817089,54.0721596162,65.773</coordinates>"))
        << kml.out;

    // A receiver's file in, a list with a header out.
    const fs::path file = File("weg.gpx",
                               "<?xml version=\"1.0\"?>\n"
                               "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                               "<wpt lat=\"54.0721596\" lon=\"9.9778816\"><ele>65.78</ele>"
                               "<name>Kirche &amp; Turm</name></wpt>\n"
                               "<trk><trkseg><trkpt lat=\"54.0721596\" lon=\"9.9778816\">"
                               "<ele>65.78</ele></trkpt></trkseg></trk>\n"
                               "</gpx>\n");
    // The waypoint and the track point both become list lines under a header. The track point has
    // no name, so its line begins with the separator, and neither point has a time, so no field
    // follows the height.
    const Result back = Run({"wgs2gk", file.string()});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out,
              "Punkt;Rechtswert;Hochwert;Höhe;Zeit\n"
              "Kirche & Turm;3564087.910;5993949.046;28.590\n"
              ";3564087.910;5993949.046;28.590\n");
    // gk2wgs refuses the GPX file with status 2 and a message that GPX input goes only from WGS84.
    const Result wrong = Run({"gk2wgs", file.string()});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(Contains(wrong.err, "nur von WGS84 nach Gauß-Krüger oder UTM")) << wrong.err;
}

// A GPX file of one point at the place of the windows' worked example, around `name`.
std::string OnePoint(const std::string& declaration, const std::string& name) {
    // The declaration comes first, then one waypoint of the default WGS84 point with its height.
    // `name` is placed after <ele>, so a row can add a second <ele> as well.
    return declaration +
           "\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           "<wpt lat=\"54.0721596\" lon=\"9.9778816\"><ele>65.78</ele>" +
           name + "</wpt>\n</gpx>\n";
}

const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The header of a list from a GPX file: the points' times, where they have them, come last.
const std::string kListHeader = "Punkt;Rechtswert;Hochwert;Höhe;Zeit\n";
// The Gauss-Krüger result of that point as written into the list, with decimal dots.
const std::string kListPoint = "3564087.910;5993949.046;28.590\n";

// One row of GpxInput: status, standard output and standard error are all compared exactly.
struct GpxRun {
    const char* name;
    std::string file;
    int status;
    std::string out;
    std::string err;  // standard error, with %f for the path of the file
};

void PrintTo(const GpxRun& c, std::ostream* os) {
    *os << c.name;
}

class GpxInput : public Program, public testing::WithParamInterface<GpxRun> {};

TEST_P(GpxInput, ConvertsOrSaysWhy) {
    // Every row runs wgs2gk on one file named weg.gpx.
    const fs::path file = File("weg.gpx", GetParam().file);
    const Result run = Run({"wgs2gk", file.string()});
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
    std::string err = GetParam().err;
    // Only the first %f is replaced; each row has at most one.
    if (const std::size_t at = err.find("%f"); at != std::string::npos)
        err.replace(at, 2, file.string());
    EXPECT_EQ(run.err, err);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, GpxInput, testing::Values(
    GpxRun{"Svg",
           "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"1\"/></svg>\n",
           2, "", "korvan-convert: %f: keine GPX-Datei: ihr Wurzelelement ist <svg>\n"},
    GpxRun{"DocumentType",
           OnePoint("<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY uuml \"\xC3\xBC\">]>",
                    "<name>M&uuml;hle</name>"),
           2, "", "korvan-convert: %f: Zeile 2: Dokumenttypdefinition (<!DOCTYPE …>); sie und "
                  "eigene Entitäten werden nicht gelesen\n"},
    GpxRun{"UndefinedEntity",
           kUtf8 + "\n<gpx>\n<wpt lat=\"54.0721596\" lon=\"9.9778816\"><ele>65.78</ele>"
           "<name>M&uuml;hle</name></wpt>\n<wpt lat=\"54.0721596\" lon=\"9.9778816\"><ele>65.78"
           "</ele><name>Turm</name></wpt>\n</gpx>\n",
           1, kListHeader + "\nTurm;" + kListPoint,
           "korvan-convert: %f, Zeile 2: unbekannte Entität „&uuml;“ (ohne DTD gelten nur &amp; "
           "&lt; &gt; &quot; &apos; und Zeichennummern wie &#252;)\n"
           "korvan-convert: 1 von 3 Zeilen nicht umgerechnet\n"},
    GpxRun{"Iso88591",
           OnePoint("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<name>M\xFChle</name>"),
           0, kListHeader + "Mühle;" + kListPoint, ""},
    GpxRun{"Windows1252",
           OnePoint("<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
                    "<name>\x84M\xFChle\x93</name>"),
           0, kListHeader + "„Mühle“;" + kListPoint, ""},
    GpxRun{"TwoHeights",
           OnePoint(kUtf8, "<ele>66</ele><name>Mühle</name>"),
           1, kListHeader + "\n",
           "korvan-convert: %f, Zeile 2: mehr als ein <ele> im Punkt\n"
           "korvan-convert: 1 von 2 Zeilen nicht umgerechnet\n"},
    GpxRun{"NoPoints",
           kUtf8 + "\n<gpx version=\"1.1\"><trk><name>Spur</name><trkseg/></trk></gpx>\n",
           0, kListHeader,
           "korvan-convert: Warnung: %f: keine Punkte gefunden (kein <wpt>, <rtept> oder "
           "<trkpt>)\n"}),
    Testing::RowName());
// clang-format on

// The texts of the <name> elements of an XML document as expat reads them; nothing when it is
// not well-formed.
std::optional<std::vector<std::string>> XmlNames(const std::string& xml) {
    // The parser state: the texts gathered so far, and whether a <name> element is the innermost
    // open one.
    struct Names {
        std::vector<std::string> texts;
        bool open = false;
    } names;
    // With nullptr expat takes the encoding from the document's declaration.
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &names);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* element, const XML_Char**) {
            auto& names = *static_cast<Names*>(data);
            names.open = std::string_view(element) == "name";
            if (names.open) names.texts.emplace_back();
        },
        [](void* data, const XML_Char*) { static_cast<Names*>(data)->open = false; });
    // expat may hand one text over in several pieces, so each piece is appended to the current
    // name.
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        auto& names = *static_cast<Names*>(data);
        if (names.open) names.texts.back().append(text, static_cast<std::size_t>(length));
    });
    // The whole document is parsed in one call with isFinal set, so a document cut short is not
    // well formed.
    const bool wellFormed =
        XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // A parse error gives no names at all, which the caller turns into a failed assertion that
    // shows the output.
    if (!wellFormed) return std::nullopt;
    return names.texts;
}

TEST_F(Program, NamesThatXmlCannotHoldGiveWellFormedGpxAndKml) {
    // Names XML cannot hold as they are: a quoted CR, a control byte, two byte sequences of
    // Unicode non-characters, and the markup characters & < >.
    const fs::path list = File("liste.txt",
                               "\"A\rB\";3564087,91;5993949,046;28,59\n"
                               "\"x\x01y\";3564087,91;5993949,046;28,59\n"
                               "\xEF\xBF\xBE\xEF\xBF\xBF;3564087,91;5993949,046;28,59\n"
                               "Kirche & <Turm>;3564087,91;5993949,046;28,59\n");
    // What an XML reader must get back: the CR and the markup characters unchanged, each of the
    // others as the replacement character U+FFFD.
    const std::vector<std::string> names{"A\rB", "x\xEF\xBF\xBDy", "\xEF\xBF\xBD\xEF\xBF\xBD",
                                         "Kirche & <Turm>"};
    // Both formats must stay well formed and give these names back.
    for (const char* format : {"gpx", "kml"}) {
        const Result run = Run({"gk2wgs", "--format", format, list.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        const auto read = XmlNames(run.out);
        ASSERT_TRUE(read) << format << ":\n" << run.out;
        EXPECT_EQ(*read, names) << format;
    }
}

// A drawing takes its options from the command line; one of latitudes and longitudes is a usage
// error before anything is read.
TEST_F(Program, DxfOfProjectedResultsWithItsOptions) {
    const std::string input = "Punkt;Breite;L\u00E4nge;H\u00F6he\nGP7;54,0721596;9,9778816;65,78\n";
    // --dxf-layers, --dxf-height-text and --dxf-text-size 2 with wgs2gk, whose results are easting
    // and northing.
    const Result dxf = Run(
        {"wgs2gk", "--format", "dxf", "--dxf-layers", "--dxf-height-text", "--dxf-text-size", "2"},
        input);
    EXPECT_EQ(dxf.status, 0) << dxf.err;
    // A DXF file of group code and value pairs, each on its own CR LF line. It opens with the
    // HEADER section and ends with ENDSEC and EOF.
    EXPECT_TRUE(dxf.out.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n")) << dxf.out;
    EXPECT_TRUE(dxf.out.ends_with("  0\r\nENDSEC\r\n  0\r\nEOF\r\n")) << dxf.out;
    // The text size 2 is written as 2.0, both under $TEXTSIZE and as group 40 of each text.
    EXPECT_TRUE(Contains(dxf.out, "$TEXTSIZE\r\n 40\r\n2.0\r\n")) << dxf.out;
    // The point for GP7 is on layer GP (group 8), and its x (group 10) is the easting.
    EXPECT_TRUE(Contains(dxf.out, "  0\r\nPOINT\r\n  8\r\nGP\r\n 10\r\n3564087.9")) << dxf.out;
    // With --dxf-height-text the height, 28.590, is written as a text of its own beside the name.
    EXPECT_TRUE(Contains(dxf.out, " 40\r\n2.0\r\n  1\r\nGP7\r\n")) << dxf.out;
    EXPECT_TRUE(Contains(dxf.out, " 40\r\n2.0\r\n  1\r\n28.590\r\n")) << dxf.out;

    // gk2wgs and utm2wgs give latitude and longitude. Both refuse the DXF format before any
    // output, with or without a further DXF option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"gk2wgs", "--format", "dxf"},
          std::vector<std::string>{"utm2wgs", "--format=dxf", "--dxf-layers"}}) {
        const Result refused = Run(args, input);
        EXPECT_EQ(refused.status, 2) << args[0];
        EXPECT_EQ(refused.out, "");
        EXPECT_TRUE(Contains(refused.err,
                             "korvan-convert: --format dxf gilt nur f\u00FCr Ergebnisse in "
                             "Rechts- und Hochwert"))
            << refused.err;
    }
}

// The CR of a name comes back from the program's GPX; its KML is not read back.
TEST_F(Program, GpxComesBackAndKmlIsRefused) {
    const fs::path list = File("liste.txt", "\"A\rB\";3564087,91;5993949,046;28,59\n");
    const Result gpx = Run({"gk2wgs", "--format", "gpx", list.string()});
    ASSERT_EQ(gpx.status, 0) << gpx.err;
    // The program's GPX read back by wgs2gk: the CR inside the quoted name survives the round
    // trip.
    const Result back = Run({"wgs2gk", File("weg.gpx", gpx.out).string()});
    EXPECT_EQ(back.status, 0) << back.err;
    // The coordinates are those of the seven parameters there and back, not quite the same.
    EXPECT_TRUE(back.out.starts_with(kListHeader + "\"A\rB\";3564087.9")) << back.out;

    const Result kml = Run({"gk2wgs", "--format", "kml", list.string()});
    ASSERT_EQ(kml.status, 0) << kml.err;
    // KML written by the program is not read back: status 2, no output, and a message naming the
    // root element.
    const Result refused = Run({"wgs2gk", File("weg.kml", kml.out).string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(Contains(refused.err,
                         "weg.kml: keine GPX-Datei: ihr Wurzelelement ist <kml> "
                         "(KML wird geschrieben, aber nicht gelesen)"))
        << refused.err;
}

// A name of 40 MiB fails its point, and the program's memory does not grow with it (under
// AddressSanitizer, whose shadow memory needs more address space, only the outcome is seen).
TEST_F(Program, AnOverlongNameFailsItsPointInBoundedMemory) {
    // 40 MiB (40 << 20 bytes) of name in the first waypoint, followed by a normal second waypoint.
    const fs::path file =
        File("weg.gpx", kUtf8 + "\n<gpx>\n<wpt lat=\"54.0721596\" lon=\"9.9778816\"><name>" +
                            std::string(40 << 20, 'x') +
                            "</name></wpt>\n<wpt lat=\"54.0721596\" lon=\"9.9778816\"><ele>"
                            "65.78</ele><name>P2</name></wpt>\n</gpx>\n");
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#else
    // 100000 KiB, about 98 MiB, of address space for the whole run, while the name alone takes 40
    // MiB of the file.
    const std::string limit = "ulimit -v 100000; ";
#endif
    // Two threads, with the limit placed before the program in the shell line.
    const Result run = Run({"wgs2gk", "--threads", "2", file.string()}, "", limit);
    EXPECT_EQ(run.status, 1) << run.err;
    // The overlong point gives an empty line, and P2 converts as usual.
    EXPECT_EQ(run.out, kListHeader + "\nP2;" + kListPoint);
    EXPECT_TRUE(Contains(run.err,
                         "weg.gpx, Zeile 2: Punkt mit mehr als 1 MiB Text, nicht "
                         "gelesen\n"))
        << run.err.substr(0, 300);
}

TEST_F(Program, BadLinesAreReportedWhileTheOthersConvert) {
    const fs::path file = File("fehler.txt",
                               "P1 3564087.91 5993949.046 28.59\n"
                               "P2 3564087.91 5993949.046 28,59\n"
                               "P3 3564087.91 Hochwert 28.59\n"
                               "3564087.91 5993949.046\n"
                               "P5 3564087.91 9974557 28.59\n"
                               "P6 3564087.91 5993949.046 28.59\n");
    const Result run = Run({"gk2wgs", "--format", "csv", file.string()});
    EXPECT_EQ(run.status, 1);
    const auto out = Lines(run.out);
    ASSERT_EQ(out.size(), 6u);
    // Each failed line keeps its name with three empty results. The line with too few fields comes
    // back unchanged, and P6 equals P1 but for the name.
    EXPECT_EQ(out[0], "P1,54.07215961521193,9.977881707868852,65.77301825396717");
    EXPECT_EQ(out[1], "P2,,,");
    EXPECT_EQ(out[2], "P3,,,");
    EXPECT_EQ(out[3], "3564087.91 5993949.046");  // too few fields: kept as it came
    EXPECT_EQ(out[4], "P5,,,");
    EXPECT_EQ(out[5], "P6" + out[0].substr(2));

    const std::string prefix = "korvan-convert: " + file.string() + ", Zeile ";
    const auto err = Lines(run.err);
    ASSERT_EQ(err.size(), 5u) << run.err;
    EXPECT_EQ(err[0], prefix + "2: Feld 4 \u201E28,59\u201C: Fehler 13: Typen unverträglich");
    EXPECT_EQ(err[1], prefix + "3: Feld 3 \u201EHochwert\u201C: Fehler 13: Typen unverträglich");
    EXPECT_TRUE(err[2].starts_with(prefix + "4: zu wenige Felder (2)")) << err[2];
    EXPECT_EQ(err[3], prefix +
                          "5: Fehler 1001: Der Punkt liegt außerhalb des berechenbaren "
                          "Bereichs");
    EXPECT_EQ(err[4], "korvan-convert: 4 von 6 Zeilen nicht umgerechnet");
}

TEST_F(Program, PresetsAndParameterListsReplaceTheSettings) {
    // The preset and the same seven numbers given by --params must give identical output.
    const Result preset = Run({"gk2wgs", "--preset", "BRD gesamt"}, kGkDefault);
    const Result list = Run({"gk2wgs", "--params", "582,105,414,8.3,-1.04,-0.35,3.08"}, kGkDefault);
    EXPECT_EQ(preset.status, 0) << preset.err;
    EXPECT_EQ(preset.out, "  54.0721527764    9.9779475190    67.342\n");
    EXPECT_EQ(list.out, preset.out);

    // Without any shift only the ellipsoid changes; the texts of the pinned rows of the
    // pipeline tests.
    const Result zero = Run({"gk2wgs", "--format=csv", "--params=0,0,0,0,0,0,0"}, kGkDefault);
    EXPECT_EQ(zero.status, 0) << zero.err;
    EXPECT_EQ(zero.out, "54.074320020986846,9.979176962892705,-667.7019897159189\n");

    // --show-params without a command puts the table on standard output. The preset's dm is 9.82,
    // against the 9.822 of the defaults.
    const Result shown = Run({"--show-params", "--preset", "BRD gesamt 2"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(Contains(shown.out, "Vorgabe \u201EBRD gesamt 2\u201C")) << shown.out;
    EXPECT_TRUE(Contains(shown.out, "dm [ppm]    9.82\n")) << shown.out;
}

TEST_F(Program, SettingsFileBesideTheProgramIsRead) {
    // Without GPS.ini the table shows the built-in values, dm 9.822 among them.
    const Result defaults = Run({"--show-params"});
    EXPECT_TRUE(Contains(defaults.out, "Vorgabewerte")) << defaults.out;
    EXPECT_TRUE(Contains(defaults.out, "dm [ppm]    9.822\n")) << defaults.out;

    const fs::path ini = program_.parent_path() / "GPS.ini";
    // GPS.ini beside the program with every parameter zero gives the same output as --params
    // 0,0,0,0,0,0,0.
    Testing::WriteBytes(ini, "[GPS]\ndx=0\ndy=0\ndz=0\ndm=0\nrotx=0\nroty=0\nrotz=0\n");
    const Result fromFile = Run({"wgs2gk"}, kWgsDefault);
    const Result zero = Run({"wgs2gk", "--params", "0,0,0,0,0,0,0"}, kWgsDefault);
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, zero.out);
    EXPECT_EQ(fromFile.out, "  3564006.453   5993707.449       762.074\n");
    // With a command, --show-params puts the table and its origin on standard error, and the
    // results stand alone on standard output.
    const Result shown = Run({"wgs2gk", "--show-params"}, kWgsDefault);
    EXPECT_TRUE(Contains(shown.err, "Herkunft:   " + ini.string())) << shown.err;
    EXPECT_EQ(shown.out, fromFile.out);  // the table goes to standard error with a command
}

TEST_F(Program, InstalledInAWriteProtectedFolderTheUsersFileIsInForce) {
    // From here on every run is an ordinary user's, with the user's own file at
    // config/Korvan/GPS.ini.
    const fs::path config = RunAsOrdinaryUser();
    const fs::path beside = program_.parent_path() / "GPS.ini";
    // The file beside the program is written before the folder is protected, as an installation
    // would leave it.
    Testing::WriteBytes(beside, "[GPS]\ndx=0\ndy=0\ndz=0\ndm=0\nrotx=0\nroty=0\nrotz=0\n");
    ProtectProgramFolder();
    const fs::path own = config / "Korvan" / "GPS.ini";

    // Until the user's own file exists, its values come from the file beside the program.
    const Result seeded = Run({"wgs2gk", "--show-params"}, kWgsDefault);
    EXPECT_EQ(seeded.status, 0) << seeded.err;
    EXPECT_EQ(seeded.out, "  3564006.453   5993707.449       762.074\n");
    // The origin names the file beside the program and the user's file it stands for until that is
    // created.
    EXPECT_TRUE(Contains(seeded.err, "Herkunft:   " + beside.string() + " (bis " + own.string() +
                                         " angelegt ist)\n"))
        << seeded.err;
    EXPECT_FALSE(fs::exists(own)) << "reading created the user's file";

    // Then the user's own file alone (a section without keys: the defaults).
    fs::create_directory(own.parent_path());
    fs::permissions(own.parent_path(), fs::perms::all);
    // A [GPS] section without keys means the defaults, so the result is the standard one, though
    // the file beside the program says zero.
    Testing::WriteBytes(own, "[GPS]\n");
    const Result users = Run({"wgs2gk", "--show-params"}, kWgsDefault);
    EXPECT_EQ(users.status, 0) << users.err;
    EXPECT_EQ(users.out, kWgsResult);
    EXPECT_TRUE(Contains(users.err, "Herkunft:   " + own.string() + "\n")) << users.err;
}

// The grid BeTA2007 (Debian's proj-data). The expected figures are cct's for the same pipeline
// (see tests/grid/GridShiftTest.cpp for the command).
#if KORVAN_WITH_GRID

std::vector<double> CsvNumbers(std::string_view line) {
    // Collects the fields of a csv line that read in full as numbers. A name or an empty field is
    // skipped, so "P1,54.07,9.97,65.77" gives three numbers.
    std::vector<double> numbers;
    while (!line.empty()) {
        const std::size_t comma = line.find(',');
        const std::string_view field = line.substr(0, comma);
        double value = 0;
        const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
        if (result.ec == std::errc() && result.ptr == field.data() + field.size())
            numbers.push_back(value);
        // Moves past the comma, or takes the rest when the last field has been read.
        line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
    }
    return numbers;
}

// Systems by EPSG code. Expected values: PROJ's pipeline for 42/83 → UTM 33 (projinfo -s
// EPSG:2398 -t EPSG:25833, tests/core/SystemsTest.cpp), and cs2cs EPSG:2398 EPSG:31468 (Debian
// 12: EPSG 1775, then BeTA2007 backwards) for the input 5800000 4590000 100 in EPSG's axis order.
TEST_F(Program, SystemsByEpsgCodeGoTheirOfficialWay) {
    struct Row {
        std::vector<std::string> args;
        std::vector<double> expected;
    };
    // The first two rows name the same systems differently and must give the same result.
    for (const Row& row :
         {Row{{"--from", "EPSG:2398", "--to", "EPSG:25833"}, {385366.4561, 5798046.2984, 100}},
          Row{{"--from", "s4283-gk4", "--to", "utm33", "--method", "official"},
              {385366.4561, 5798046.2984, 100}},
          Row{{"--to", "EPSG:31468", "--from", "EPSG:2398", "--method", "beta2007"},
              {4589976.6481, 5799411.6720, 100}}}) {
        std::vector<std::string> args = row.args;
        // csv gives the values at full precision for the comparison within a millimetre.
        args.insert(args.end(), {"--format", "csv"});
        // The program reads the easting first: this is the comment's 5800000 4590000 in EPSG's
        // axis order.
        const Result run = Run(args, "4590000 5800000 100\n");
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<double> got = CsvNumbers(Lines(run.out).at(0));
        ASSERT_EQ(got.size(), 3u) << run.out;
        EXPECT_NEAR(got[0], row.expected[0], 0.001) << args[1];
        EXPECT_NEAR(got[1], row.expected[1], 0.001) << args[1];
        // The height passes unchanged and is compared exactly.
        EXPECT_EQ(got[2], row.expected[2]) << args[1];
    }
}

// "amtlich" is the state's transformation: without a state BeTA2007 for every DHDN point, even
// in Hessen; with Hessen HeTA2010 (cct), and a point of Niedersachsen is named as far outside.
// The grids lie in grids/ beside the program, as the packages put them.
TEST_F(Program, TheOfficialMethodIsTheStates) {
    // The grids go into grids/ beside the program.
    fs::create_directories(program_.parent_path() / "grids");
    for (const char* grid : {"de_adv_BETA2007.tif", "de_hvbg_hessen_HeTA2010.tif"}) {
        fs::copy_file(fs::path(KORVAN_SOURCE_GRIDS) / grid,
                      program_.parent_path() / "grids" / grid);
    }
    // Frankfurt in Hessen and Göttingen in Niedersachsen, with a third point between them whose
    // result is not checked.
    const std::string frankfurt = "3477000 5553000 100\n";
    const std::string goettingen = "3564528.751 5710873.143 150\n";
    const Result run = Run({"gk2utm", "--method", "official", "--utm-zone", "32"},
                           frankfurt + "3564087.91 5930677.98 28\n" + goettingen);
    EXPECT_EQ(run.status, 0) << run.err;
    // Without a state all three points take BeTA2007.
    EXPECT_EQ(Lines(run.out).at(0), "   476934.313   5551218.623       100.000");  // BeTA2007
    EXPECT_EQ(Lines(run.out).at(2), "   564429.395   5709027.833       150.000");
    EXPECT_TRUE(Contains(run.err, "Transformationen: BeTA2007 3 Punkte")) << run.err;
    // Chosen by an option, the method needs no word of its own.
    EXPECT_FALSE(Contains(run.err, "Einstellungen")) << run.err;

    // With HE both points are counted under HeTA2010, Göttingen is reported as far outside Hessen,
    // and Frankfurt's result differs from BeTA2007's by millimetres.
    const Result hessen =
        Run({"gk2utm", "--method", "official", "--state", "HE", "--utm-zone", "32"},
            frankfurt + goettingen);
    EXPECT_EQ(hessen.status, 0) << hessen.err;
    EXPECT_EQ(Lines(hessen.out).at(0), "   476934.311   5551218.624       100.000");  // HeTA2010
    EXPECT_TRUE(Contains(hessen.err, "Transformationen: HeTA2010 2 Punkte")) << hessen.err;
    EXPECT_TRUE(Contains(hessen.err, "1 Punkt liegt weit außerhalb von Hessen")) << hessen.err;

    // Chosen in the windows, GPS.ini's official method and state are in force here too, until
    // an option says otherwise.
    Testing::WriteBytes(program_.parent_path() / "GPS.ini",
                        "[GPS]\ngrid=BETA2007.gsb\nmethod=amtlich\nbundesland=HE\n");
    const Result bySettings = Run({"gk2utm", "--utm-zone", "32"}, frankfurt);
    EXPECT_EQ(bySettings.out, "   476934.311   5551218.624       100.000\n") << bySettings.err;
    EXPECT_TRUE(Contains(bySettings.err, "HeTA2010 1 Punkt")) << bySettings.err;
    EXPECT_TRUE(Contains(bySettings.err, "Bundesland:        Hessen (HE)")) << bySettings.err;
    // --state none overrides GPS.ini's state and brings back BeTA2007's figures; --method helmert
    // overrides its method.
    const Result noState = Run({"gk2utm", "--utm-zone", "32", "--state", "none"}, frankfurt);
    EXPECT_EQ(noState.out, "   476934.313   5551218.623       100.000\n") << noState.err;
    const Result helmert = Run({"gk2utm", "--utm-zone", "32", "--method", "helmert"}, frankfurt);
    EXPECT_NE(helmert.out, bySettings.out);
    EXPECT_FALSE(Contains(helmert.err, "HeTA2010")) << helmert.err;
    // The state is given by its code: "Hessen" is a usage error.
    EXPECT_EQ(Run({"gk2utm", "--state", "Hessen"}, frankfurt).status, 2);
}

// The datum and the heights of GPS.ini hold for gk2wgs as in the windows: the same as naming the
// system and the heights on the command line, and standard error says which are in force.
TEST_F(Program, GpsIniDatumAndHeightsHoldForTheCommands) {
    fs::create_directories(program_.parent_path() / "grids");
    fs::copy_file(fs::path(KORVAN_SOURCE_GRIDS) / "de_bkg_gcg2016.tif",
                  program_.parent_path() / "grids" / "de_bkg_gcg2016.tif");
    // 42/83 as datum and DHHN2016 heights in GPS.ini.
    Testing::WriteBytes(program_.parent_path() / "GPS.ini",
                        "[GPS]\ndatum=42/83\nheights=DHHN2016\n");
    const std::string point = "P 4568000 5808000 34.524\n";
    const Result bySettings = Run({"gk2wgs"}, point);
    // The same conversion named on the command line. The two outputs must be identical, and the
    // first run's standard error names the datum and the heights in force.
    const Result named =
        Run({"--from", "EPSG:2398", "--to", "EPSG:4326", "--heights", "dhhn2016"}, point);
    EXPECT_EQ(bySettings.status, 0) << bySettings.err;
    EXPECT_EQ(bySettings.out, named.out);
    EXPECT_TRUE(Contains(bySettings.out, "52.3957976100")) << bySettings.out;
    EXPECT_TRUE(Contains(bySettings.err, "Bezugssystem (GK): 42/83")) << bySettings.err;
    EXPECT_TRUE(Contains(bySettings.err, "Normalhöhen DHHN2016")) << bySettings.err;
}

// The zone GPS2GK keeps in GPS.ini holds for wgs2gk as in the window, named on standard error;
// --zone overrides it. Frankfurt (50.11° N, 8.68° E) in zone 4 and zone 3.
TEST_F(Program, TheZoneOfGps2gkHoldsForWgs2gk) {
    const std::string frankfurt = "50.11 8.68 100\n";
    // Run before GPS.ini exists, so it has the default zone 3.
    const Result zone3 = Run({"wgs2gk"}, frankfurt);
    Testing::WriteBytes(program_.parent_path() / "GPS.ini", "[GPS2GK]\nzone=4\n");
    const Result bySettings = Run({"wgs2gk"}, frankfurt);
    EXPECT_EQ(bySettings.status, 0) << bySettings.err;
    // The easting in zone 4 starts with 4 (4262643.823).
    EXPECT_EQ(bySettings.out.substr(0, 3), "  4") << bySettings.out;  // 4262643.823
    EXPECT_TRUE(Contains(bySettings.err, "Streifen (GK):     4")) << bySettings.err;
    const Result byOption = Run({"wgs2gk", "--zone", "3"}, frankfurt);
    EXPECT_EQ(byOption.out, zone3.out);
    // --zone overrides GPS.ini, and a zone chosen by option gets no note on standard error.
    EXPECT_EQ(byOption.err, "");
}

// A grid cut off (here BeTA2007's NTv2 file, short of its data) is refused by name, in "Gitter"
// for the official method of its state and through --method, and no other grid is used.
TEST_F(Program, ACutOffGridIsRefusedByName) {
    std::string beta;
    // The real grid of the proj-data package. Only its first half is saved, as BWTA2017.gsb in the
    // Gitter folder.
    ASSERT_EQ(Platform::ReadWholeFile("/usr/share/proj/BETA2007.gsb", beta), 0);
    const fs::path folder = program_.parent_path() / "Gitter";
    fs::create_directories(folder);
    Testing::WriteBytes(folder / "BWTA2017.gsb", beta.substr(0, beta.size() / 2));
    fs::create_directories(program_.parent_path() / "grids");
    fs::copy_file(fs::path(KORVAN_SOURCE_GRIDS) / "de_adv_BETA2007.tif",
                  program_.parent_path() / "grids" / "de_adv_BETA2007.tif");
    // The official method for BW takes Gitter/BWTA2017.gsb. BeTA2007 is present too but must not
    // be taken instead.
    Testing::WriteBytes(program_.parent_path() / "GPS.ini",
                        "[GPS]\nmethod=amtlich\nbundesland=BW\n");
    const std::string stuttgart = "3513525.731 5404293.680 250\n";
    // Status 2, no output, and a message naming the file as damaged.
    const Result official = Run({"gk2utm"}, stuttgart);
    EXPECT_EQ(official.status, 2) << official.err;
    EXPECT_EQ(official.out, "");
    EXPECT_TRUE(Contains(official.err, "BWTA2017.gsb")) << official.err;
    EXPECT_TRUE(Contains(official.err, "beschädigt")) << official.err;
    // The same file named by path through --method is refused the same way.
    const Result byOption =
        Run({"gk2utm", "--method", (folder / "BWTA2017.gsb").string()}, stuttgart);
    EXPECT_EQ(byOption.status, 2) << byOption.err;
    EXPECT_TRUE(Contains(byOption.err, "beschädigt")) << byOption.err;
}

// GCG2016 at 52° N 10° E: cct +proj=vgridshift +grids=de_bkg_gcg2016.tif +multiplier=1 gives
// h = 144.0673 for H = 100. The grid lies in grids/ beside the program, as the packages put it.
TEST_F(Program, NormalHeightsGoThroughTheQuasigeoid) {
    // Without the quasigeoid grid the heights option is a fatal error.
    EXPECT_EQ(Run({"wgs2utm", "--heights", "dhhn2016"}, "52 10 144.0673\n").status, 2);
    fs::create_directories(program_.parent_path() / "grids");
    fs::copy_file(fs::path(KORVAN_SOURCE_GRIDS) / "de_bkg_gcg2016.tif",
                  program_.parent_path() / "grids" / "de_bkg_gcg2016.tif");
    const Result run =
        Run({"wgs2utm", "--heights", "dhhn2016", "--format", "csv"}, "52 10 144.0673\n57 8 10\n");
    EXPECT_EQ(run.status, 1) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_NEAR(CsvNumbers(lines[0]).at(2), 100, 0.0001);
    EXPECT_EQ(lines[1], ",,");  // north of the quasigeoid: no height that looks right
    EXPECT_TRUE(Contains(run.err, "Zeile 2: Fehler 1002")) << run.err;
}

TEST_F(Program, GridConvertsBothWaysLeavesTheHeightAndFailsOutsideLineByLine) {
    // The grid is named without a folder and found in /usr/share/proj.
    const Result gk = Run({"gk2wgs", "--grid", "BETA2007.gsb", "--format", "csv"},
                          "P1 3564087.91 5993949.046 28.59\n"
                          "P2 3564087.91 4993949.046 28.59\n"  // 45° N, south of the grid
                          "P3 2550000 5650000 100\n");
    EXPECT_EQ(gk.status, 1);
    const auto lines = Lines(gk.out);
    ASSERT_EQ(lines.size(), 3u) << gk.out;
    const std::vector<double> p1 = CsvNumbers(lines[0]);
    ASSERT_EQ(p1.size(), 3u) << lines[0];
    EXPECT_NEAR(p1[0], 54.072144448688, 1e-10);
    EXPECT_NEAR(p1[1], 9.977961698811, 1e-10);
    // The grid moves only the position: heights pass unchanged and compare exactly.
    EXPECT_EQ(p1[2], 28.59);
    EXPECT_EQ(lines[1], "P2,,,");
    const std::vector<double> p3 = CsvNumbers(lines[2]);
    ASSERT_EQ(p3.size(), 3u) << lines[2];
    EXPECT_NEAR(p3[0], 50.983032529499, 1e-10);
    EXPECT_NEAR(p3[1], 6.711397901383, 1e-10);
    EXPECT_EQ(p3[2], 100);
    EXPECT_TRUE(Contains(gk.err, "Zeile 2: Fehler 1002: Der Punkt liegt außerhalb des Gitters"))
        << gk.err;
    EXPECT_TRUE(Contains(gk.err, "1 von 3 Zeilen nicht umgerechnet")) << gk.err;

    // The windows' texts: 54.072144448688 with their rounding rule.
    const Result fixed = Run({"gk2wgs", "--grid", "BETA2007.gsb"}, kGkDefault);
    EXPECT_EQ(fixed.out, "  54.0721444497    9.9779616998    28.590\n") << fixed.err;

    // The way back with the grid and --zone auto: 6.5° E goes to zone 2, as the easting 2535217.9
    // shows.
    const Result wgs =
        Run({"wgs2gk", "--grid=BETA2007.gsb", "--zone", "auto", "--format=csv"}, "50.9 6.5 12.5\n");
    EXPECT_EQ(wgs.status, 0) << wgs.err;
    const std::vector<double> back = CsvNumbers(Lines(wgs.out).at(0));
    ASSERT_EQ(back.size(), 3u) << wgs.out;
    EXPECT_NEAR(back[0], 2535217.915619, 1e-6);
    EXPECT_NEAR(back[1], 5640640.973746, 1e-6);
    EXPECT_EQ(back[2], 12.5);
}

TEST_F(Program, GridFromTheSettingsFileOrBesideTheProgramIsShownWithItsFile) {
    // Run before GPS.ini is written, so its result comes from the option alone.
    const Result byOption = Run({"gk2wgs", "--grid", "BETA2007.gsb"}, kGkDefault);
    const fs::path ini = program_.parent_path() / "GPS.ini";
    Testing::WriteBytes(ini, "[GPS]\ngrid=BETA2007.gsb\n");
    const Result bySettings = Run({"gk2wgs"}, kGkDefault);
    EXPECT_EQ(bySettings.status, 0) << bySettings.err;
    // cct: 54.072144448688, 9.977961698811, in the windows' text rule.
    EXPECT_EQ(byOption.out, "  54.0721444497    9.9779616998    28.590\n");
    EXPECT_EQ(bySettings.out, byOption.out);
    // --show-params names the grid, the GPS.ini it came from, and the file found in
    // /usr/share/proj.
    const Result shown = Run({"--show-params"});
    EXPECT_TRUE(Contains(shown.out, "Gitter BeTA2007")) << shown.out;
    EXPECT_TRUE(Contains(shown.out, "Herkunft:   " + ini.string())) << shown.out;
    EXPECT_TRUE(Contains(shown.out, "Datei:      /usr/share/proj/BETA2007.gsb")) << shown.out;

    // A preset chooses the seven parameters whatever GPS.ini says.
    const Result preset = Run({"gk2wgs", "--preset", "BRD gesamt 2"}, kGkDefault);
    EXPECT_NE(preset.out, byOption.out);
    EXPECT_EQ(
        preset.out,
        Run({"gk2wgs", "--params", "591.28,81.35,396.39,9.82,-1.477,0.0736,1.458"}, kGkDefault)
            .out);

    // With a copy beside the program, that copy is the file named.
    fs::copy_file("/usr/share/proj/BETA2007.gsb", program_.parent_path() / "BETA2007.gsb");
    const Result beside = Run({"--show-params", "--grid", "BETA2007.gsb"});
    EXPECT_TRUE(
        Contains(beside.out, "Datei:      " + (program_.parent_path() / "BETA2007.gsb").string()))
        << beside.out;
}

// GPS.ini edited by hand: a grid in a folder beside it whose name has a comma (which PROJ
// would split at), written with blanks and a stray CR around it. The run's working folder is
// elsewhere.
TEST_F(Program, ARelativeGridPathInTheSettingsFileIsTakenFromItsFolder) {
    // A folder beside the program whose name has a comma and a blank.
    const fs::path grids = program_.parent_path() / "Netze, alt";
    fs::create_directory(grids);
    fs::copy_file("/usr/share/proj/BETA2007.gsb", grids / "BETA2007.gsb");
    // The value has a blank before and after it and an extra CR before the CR LF; none of them may
    // reach the path.
    Testing::WriteBytes(program_.parent_path() / "GPS.ini",
                        "[GPS]\r\ngrid= Netze, alt/BETA2007.gsb \r\r\n");
    const Result r = Run({"gk2wgs", "--show-params"}, kGkDefault);
    EXPECT_EQ(r.status, 0) << r.err;
    // cct, as above.
    EXPECT_EQ(r.out, "  54.0721444497    9.9779616998    28.590\n");
    // The grid is found in the folder of GPS.ini, not in the working folder.
    EXPECT_TRUE(Contains(r.err, "Datei:      " + (grids / "BETA2007.gsb").string() + "\n"))
        << r.err;
}

TEST_F(Program, GridThreadsWriteTheInputOrder) {
    std::string points;
    // 20000 points, each a little east and north of the one before; all must convert.
    for (int i = 0; i < 20000; ++i) {
        points += std::to_string(3400000 + 9 * i) + " " + std::to_string(5300000 + 37 * i) + " " +
                  std::to_string(i) + "\n";
    }
    // One thread from standard input, two from a file: the outputs must be identical and in the
    // input's order.
    const Result one = Run({"gk2wgs", "--grid", "BETA2007.gsb", "--threads", "1"}, points);
    const Result two = Run({"gk2wgs", "--grid", "BETA2007.gsb", "--threads", "2",
                            File("punkte.txt", points).string()});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(Lines(two.out).size(), 20000u);
    EXPECT_EQ(one.out, two.out);
}

TEST_F(Program, AMissingGridStopsTheRunBeforeAnyOutput) {
    const fs::path target = folder_.Path() / "ergebnis.txt";
    const Result run = Run({"gk2wgs", "--grid", "fehlt.gsb", "-o", target.string()}, kGkDefault);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Contains(run.err,
                         "Fehler 1003: Die Gitterdatei \u201E"
                         "fehlt.gsb\u201C"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, (program_.parent_path() / "fehlt.gsb").string())) << run.err;
    EXPECT_TRUE(Contains(run.err, "/usr/share/proj/fehlt.gsb")) << run.err;
}

#else

TEST_F(Program, ABuildWithoutProjRefusesTheGrid) {
    // Status 2, with the error number of a build without grids.
    const Result run = Run({"gk2wgs", "--grid", "BETA2007.gsb"}, kGkDefault);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, "Fehler 1004")) << run.err;
}

#endif

TEST_F(Program, ZoneChoiceForWgs84ToGaussKrueger) {
    // 6.5° E and 14° E both go to zone 3 by default, as the window does, and each to its own zone
    // with auto.
    const std::string points = "51 6.5 100\n51 14 100\n";
    const Result window = Run({"wgs2gk"}, points);
    EXPECT_EQ(window.status, 0) << window.err;
    EXPECT_EQ(window.out,  // zone 3, as the window
              "  3324593.007   5654621.561        53.634\n"
              "  3850970.079   5663558.441        55.687\n");
    const Result automatic = Run({"wgs2gk", "--zone", "auto"}, points);
    EXPECT_EQ(automatic.status, 0) << automatic.err;
    EXPECT_EQ(automatic.out,
              "  2535142.938   5651766.864        53.634\n"
              "  5429939.828   5652113.465        55.687\n");
    // With auto, 14° E falls in zone 5, so --zone=5 gives the same second line.
    EXPECT_EQ(Lines(Run({"wgs2gk", "--zone=5"}, points).out)[1], Lines(automatic.out)[1]);
}

TEST_F(Program, ThreadsWriteTheInputOrder) {
    std::string text = "# Punkte\n";
    // 120000 points; the products with large primes, taken modulo, spread them over 200 km east
    // and 800 km north.
    for (int i = 0; i < 120000; ++i) {
        const long long east = 3400000 + (i * 7919LL) % 200000;
        const long long north = 5300000 + (i * 104729LL) % 800000;
        text += 'P';
        text += std::to_string(i);
        text += ' ';
        text += std::to_string(east);
        text += '.';
        text += std::to_string(i % 1000);
        text += ' ';
        text += std::to_string(north);
        text += ".5 ";
        text += std::to_string(i % 300);
        text += i % 5000 == 17 ? ",5\n" : "\n";
    }
    const fs::path file = File("gross.txt", text);
    const fs::path one = folder_.Path() / "eins.txt";
    const fs::path two = folder_.Path() / "zwei.txt";
    // One thread into a file, two into another file, five to standard output. All three outputs
    // and all messages must match.
    const Result single = Run({"gk2wgs", "--threads", "1", "-o", one.string(), file.string()});
    const Result multi = Run({"gk2wgs", "--threads", "2", "-o", two.string(), file.string()});
    const Result many = Run({"gk2wgs", "--threads", "5", file.string()});
    EXPECT_EQ(single.status, 1);
    EXPECT_EQ(multi.status, 1);
    const std::string expected = Testing::ReadBytes(one);
    // 120000 points plus the comment line.
    EXPECT_EQ(Lines(expected).size(), 120001u);
    EXPECT_EQ(Testing::ReadBytes(two), expected);
    EXPECT_EQ(many.out, expected);
    EXPECT_EQ(multi.err, single.err);
    EXPECT_EQ(many.err, single.err);
    EXPECT_TRUE(Contains(single.err, "Zeile 19: Feld 4 \u201E17,5\u201C")) << single.err;
}

TEST_F(Program, OutputFileIsReplacedOnlyWhenComplete) {
    const fs::path target = folder_.Path() / "ziel.txt";
    Testing::WriteBytes(target, "alt\n");
    const fs::path input = File("punkte.txt", kGkDefault);
    const Result missing = Run(
        {"gk2wgs", "-o", target.string(), input.string(), (folder_.Path() / "fehlt.txt").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(Contains(missing.err, "fehlt.txt kann nicht gelesen werden")) << missing.err;
    EXPECT_EQ(Testing::ReadBytes(target), "alt\n");

    // --output is the long form of -o, so standard output stays empty.
    const Result done = Run({"gk2wgs", "--output", target.string(), input.string()});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(Testing::ReadBytes(target), kGkResult);
    // Only the files of the test remain: no temporary file is left behind.
    std::vector<std::string> names;
    // The folder holds only what the test wrote and Run's three files; a temporary output left
    // behind would show here.
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bin", "punkte.txt", "stderr", "stdin", "stdout",
                                               "ziel.txt"}));
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    // Either the whole standard error must be empty, or it must contain this part.
    std::string err;  // a part of standard error; empty: standard error stays empty
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramExit : public Program, public testing::WithParamInterface<ExitCase> {};

TEST_P(ProgramExit, StatusAndMessage) {
    const Result run = Run(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    if (GetParam().err.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_TRUE(Contains(run.err, GetParam().err)) << run.err;
    }
    // Status 2 means a usage error shown with the usage text, unless the message is about a file
    // that could not be read ("gelesen").
    if (GetParam().status == 2 && !Contains(run.err, "gelesen")) {
        EXPECT_TRUE(Contains(run.err, "Aufruf: korvan-convert")) << run.err;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ProgramExit, testing::Values(
    //       name               arguments                   standard input                  status  part of standard error
    ExitCase{"AllConverted",    {"gk2wgs", "-"},            kGkDefault,                     0,      ""},
    ExitCase{"LineFailed",      {"wgs2gk"},                 "54,0721596 9.9778816 65.78\n", 1,      "Zeile 1: Feld 1"},
    ExitCase{"ZoneForGk2wgs",   {"gk2wgs", "--zone", "auto"}, kGkDefault,                   2,      "nur für wgs2gk"},
    ExitCase{"UnknownOption",   {"gk2wgs", "--bogus"},      kGkDefault,                     2,      "unbekannte Option"},
    ExitCase{"GridAndPreset",   {"gk2wgs", "--grid", "BETA2007.gsb", "--preset", "NRW"}, kGkDefault, 2, "schließen einander aus"},
    ExitCase{"NoCommand",       {},                         "",                             2,      "Befehl fehlt"},
    ExitCase{"UnknownSystem",   {"--from", "EPSG:9999", "--to", "utm33"}, kGkDefault,      2,      "unbekanntes System"},
    ExitCase{"UnknownHeights",  {"gk2wgs", "--heights", "normal"}, kGkDefault,              2,      "dhhn2016 oder ellipsoidal"},
    ExitCase{"FromWithoutTo",   {"--from", "EPSG:31468"},   kGkDefault,                     2,      "gehören zusammen"},
    ExitCase{"ZoneWithSystems", {"--from", "EPSG:2398", "--to", "EPSG:4258", "--utm-zone", "33"}, kGkDefault, 2, "geben die Systeme die Zonen an"},
    ExitCase{"WrongZoneOfSystem", {"--from", "EPSG:31468", "--to", "EPSG:4258"}, kGkDefault, 1,     "liegt nicht in Zone 4"},
    ExitCase{"MissingFile",     {"gk2wgs", "/nicht/da.txt"}, "",                            2,      "kann nicht gelesen werden"},
    ExitCase{"Help",            {"--help"},                 "",                             0,      ""},
    ExitCase{"Version",         {"--version"},              "",                             0,      ""}),
    Testing::RowName());
// clang-format on

// Files that used to come out wrong without a word: each fails loudly now, or works.
struct FileCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    // Where given, standard output is compared as a whole; standard error must contain the part,
    // or be empty.
    std::string out;  // standard output as a whole; empty: not compared
    std::string err;  // a part of standard error; empty: standard error stays empty
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class FileFaults : public Program, public testing::WithParamInterface<FileCase> {};

TEST_P(FileFaults, FailLoudlyOrWork) {
    const FileCase& c = GetParam();
    const Result run = Run(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (!c.out.empty()) {
        EXPECT_EQ(run.out, c.out);
    }
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
    }
}

// The Gauss-Krüger point is the windows' start point; its WGS84 result is theirs
// (54.0721596162 9.9778817089 65.773). The UTM figures are PROJ's, as in UtmDirectionsTest:
// 53.5° N 9.9° E is zone 32 559698.543 5928270.673, 54.9° N 15.1° E zone 33 506412.752
// 6083668.191.
const std::string kExcelHeader = "Punkt;Breite;L\u00E4nge;H\u00F6he\n";
// The default point's result in the semicolon dialect with decimal commas, the line that follows
// kExcelHeader.
const std::string kExcelResult = "P1;54,0721596162;9,9778817089;65,773\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, FileFaults, testing::Values(
    // The header's names decide the columns, not their order.
    FileCase{"HochwertBeforeRechtswert", {"gk2wgs"},
             "Punkt;Hochwert;Rechtswert;H\u00F6he\nP1;5993949,046;3564087,91;28,59\n", 0,
             kExcelHeader + kExcelResult, ""},
    FileCase{"XIsTheNorthing", {"gk2wgs"}, "Nr X Y H\nP1 5993949.046 3564087.91 28.59\n", 0,
             "Nr Breite L\u00E4nge H\u00F6he\nP1 " + kGkResult, ""},
    FileCase{"LonBeforeLat", {"wgs2gk"}, "Name,Lon,Lat,Alt\nP1,9.9778816,54.0721596,65.78\n", 0,
             "Name,Rechtswert,Hochwert,H\u00F6he\nP1,3564087.910,5993949.046,28.590\n", ""},
    FileCase{"NameAfterTheValuesAndALineWithoutIt", {"gk2wgs"},
             "Hochwert;Rechtswert;H\u00F6he;Punkt\n5993949,046;3564087,91;28,59;P1\n", 0,
             "Punkt;Breite;L\u00E4nge;H\u00F6he\n" + kExcelResult, ""},
    FileCase{"ALineWithoutTheNamedName", {"gk2wgs"},
             "Punkt;Hochwert;Rechtswert;H\u00F6he\n5993949,046;3564087,91;28,59\n", 0,
             kExcelHeader + "54,0721596162;9,9778817089;65,773\n", ""},
    FileCase{"TwiceTheSameName", {"gk2wgs"},
             "Punkt;Rechtswert;Rechtswert;H\u00F6he\nP1;3564087,91;5993949,046;28,59\n", 0,
             kExcelHeader + kExcelResult, "Rechtswert steht in Spalte 2 und Spalte 3"},
    FileCase{"NoHeightNamed", {"gk2wgs"},
             "Punkt;Hochwert;Rechtswert;Code\nP1;5993949,046;3564087,91;28,59\n", 0,
             "Punkt;Breite;L\u00E4nge;H\u00F6he\n" + kExcelResult,
             "Spalte 4 \u201ECode\u201C wird als H\u00F6he gelesen"},
    FileCase{"GaussKruegerHeaderForWgs2gk", {"wgs2gk"},
             "Punkt;Rechtswert;Hochwert;H\u00F6he\nP1;3564087,91;5993949,046;28,59\n", 1, "",
             "ist Rechtswert, erwartet werden Breite und L\u00E4nge"},
    // A UTM easting never loses its zone.
    FileCase{"Wgs2utmWritesZone33", {"wgs2utm"}, "P 54.9 15.1 0\n", 0,
             "P  33506412.752   6083668.191         0.000\n", ""},
    FileCase{"Wgs2utmLeavesZone32Bare", {"wgs2utm"}, "P 53.5 9.9 0\n", 0,
             "P    559698.543   5928270.673         0.000\n", ""},
    FileCase{"NamedZoneIsWrittenAsAsked", {"wgs2utm", "--utm-zone", "33"}, "P 54.9 15.1 0\n", 0,
             "P    506412.752   6083668.191         0.000\n", ""},
    FileCase{"BareEastingIsReadAsZone32WithAWarning", {"utm2wgs"}, "P 559698.543 5928270.673 0\n",
             0, "", "1 UTM-Ostwert ohne Zone davor als Zone 32 gelesen, Zeile 1"},
    FileCase{"ChosenZoneNeedsNoWarning", {"utm2wgs", "--utm-zone", "32"},
             "P 559698.543 5928270.673 0\n", 0, "", ""},
    FileCase{"GaussKruegerEastingIsNoUtm", {"utm2wgs"}, "P 3564087.91 5993949.046 28\n", 1, "",
             "kein UTM-Ostwert (ein Gau\u00DF-Kr\u00FCger-Rechtswert der Zone 3?)"},
    FileCase{"ZonePrefixBeyondGermany", {"utm2gk"}, "P 34500000 5993949 28\n", 1, "",
             "kein UTM-Ostwert; UTM-Ostwerte tragen die Zone 31 bis 33 vorn"},
    // Input that is no text is refused before anything is written.
    FileCase{"ZipArchive", {"gk2wgs"}, std::string("PK\x03\x04\x14\0\0\0", 8) + "xl/workbook.xml",
             2, "", "ist keine Punktliste, sondern ein ZIP-Archiv"},
    FileCase{"Pdf", {"gk2wgs"}, "%PDF-1.7\n3564087.91 5993949.046 28.59\n", 2, "",
             "ein PDF-Dokument"},
    FileCase{"NulBytes", {"gk2wgs"}, kGkDefault + std::string("\0\0\x01", 3), 2, "",
             "eine Bin\u00E4rdatei (mit Nullbytes)"},
    // The dialect and the lines.
    FileCase{"EmptySpreadsheetRows", {"gk2wgs"},
             "P1;3564087,91;5993949,046;28,59\n;;;\n", 0, kExcelResult + ";;;\n", ""},
    FileCase{"DecimalCommasInACommaList", {"wgs2gk"}, "P1,54,07,9,97,65,78\n", 0, "",
             "1 Zeile hat nach den drei Werten weitere Zahlen"},
    FileCase{"DegreesMinutesSecondsInFieldsOfTheirOwn", {"wgs2gk"},
             "P1 54 10 19.77 9 58 40.37 65.78\n", 0, "", "weitere Zahlen"},
    FileCase{"ExtraNumbersTheHeaderNames", {"gk2wgs"},
             "Punkt;Rechtswert;Hochwert;H\u00F6he;Code\nP1;3564087,91;5993949,046;28,59;17\n", 0,
             "Punkt;Breite;L\u00E4nge;H\u00F6he;Code\nP1;54,0721596162;9,9778817089;65,773;17\n",
             ""},
    FileCase{"ASingleFieldIsNoSilentHeader", {"gk2wgs"}, "Punktliste\n" + kGkDefault, 0,
             "Punktliste\n" + kGkResult, "Zeile 1 \u201EPunktliste\u201C hat nur ein Feld"},
    FileCase{"UnclosedQuote", {"gk2wgs"},
             "P1;\"M\u00FChle;3564087,91;5993949,046;28,59\nP2;3564087,91;5993949,046;28,59\n", 1,
             "P1;\"M\u00FChle;3564087,91;5993949,046;28,59\nP2;54,0721596162;9,9778817089;65,773\n",
             "Zeile 1: Anf\u00FChrungszeichen nicht geschlossen"},
    FileCase{"AQuoteThatWouldSwallowPoints", {"gk2wgs"},
             "P1;\"M\u00FChle;3564087,91;5993949,046;28,59\n"
             "P2;3564087,91;5993949,046;28,59\n"
             "P3 Hof\";3564087,91;5993949,046;28,59\n", 1, "",
             "Zeile 1: Anf\u00FChrungszeichen nicht geschlossen"},
    FileCase{"ANameOverTwoLines", {"gk2wgs"},
             "\"M\u00FChle\nam Bach\";3564087,91;5993949,046;28,59\n", 0,
             "\"M\u00FChle\nam Bach\";54,0721596162;9,9778817089;65,773\n", ""}),
    Testing::RowName());
// clang-format on

// Runs a shell command line and reads its standard output; its exit status, -1 if none.
int ShellOutput(const std::string& command, std::string& out) {
    // popen runs the command through the shell and reads its standard output.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[256];
    // Reads in pieces of 256 bytes until fread returns 0 at the end of the output.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, got);
    // pclose waits for the command; its status is decoded like system's.
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Program, UtmRoundTripsThroughAPipeKeepTheirZones) {
    // Berlin lies in zone 33, Hamburg's 53.5° N 9.9° E in zone 32: neither is named.
    const std::string points = "Berlin 52.5163 13.3777 34\nHamburg 53.5 9.9 0\n";
    const fs::path in = File("punkte.txt", points);
    // wgs2utm writes zone 33's easting with its zone in front and zone 32's bare. utm2wgs reads
    // them back, the bare one as zone 32, whose warning goes to /dev/null.
    const std::string command = Quote(program_.string()) + " wgs2utm " + Quote(in.string()) +
                                " | " + Quote(program_.string()) + " utm2wgs 2>/dev/null";
    std::string out;
    EXPECT_EQ(ShellOutput(command, out), 0);
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u) << out;
    const std::vector<std::array<double, 2>> expected{{52.5163, 13.3777}, {53.5, 9.9}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        std::string name;
        std::array<double, 2> read{};
        fields >> name >> read[0] >> read[1];
        // Both coordinates must come back within 1e-8 degrees, about a millimetre.
        EXPECT_NEAR(read[0], expected[i][0], 1e-8) << lines[i];
        EXPECT_NEAR(read[1], expected[i][1], 1e-8) << lines[i];
    }
}

TEST_F(Program, APipesFirstReadOfACommentLeavesTheDialectToTheData) {
    // The comment arrives alone; the semicolon list with decimal commas comes later.
    const std::string command =
        "{ printf '# Liste\\n'; sleep 0.3; "
        "printf 'P1;3564087,91;5993949,046;28,59\\n'; } | " +
        Quote(program_.string()) + " gk2wgs";
    std::string out;
    EXPECT_EQ(ShellOutput(command, out), 0);
    // The comment read alone must not fix the dialect: the later line is still read as semicolons
    // with decimal commas and comes back so.
    EXPECT_EQ(out, "# Liste\n" + kExcelResult);
}

TEST_F(Program, ALongCommentBlockLeavesTheHeaderItsMeaning) {
    std::string comments;
    // 3000 comment lines of about 31 bytes, roughly 93 KiB before the header.
    for (int i = 0; i < 3000; ++i)
        comments += "# Aufnahme " + std::to_string(i) + ", Messtrupp Nord\n";
    const std::string body =
        "Punkt;Hochwert;Rechtswert;H\u00F6he\nP1;5993949,046;3564087,91;28,59\n";
    // As a file and through a pipe, the header with northing before easting must still decide the
    // columns after the comments.
    for (const bool pipe : {false, true}) {
        const Result run = Run({"gk2wgs"}, comments + body, "", pipe);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, comments + kExcelHeader + kExcelResult) << "pipe " << pipe;
    }
}

TEST_F(Program, ALateUmlautMakesTheWholeFileWindows1252) {
    // 200 KiB of plain ASCII, then a Windows-1252 name: the header's "Länge" and "Höhe" come
    // out in the file's own encoding, as its body does.
    std::string input = "Punkt;Rechtswert;Hochwert;Hoehe\n";
    std::string expected = "Punkt;Breite;L\xE4nge;H\xF6he\n";
    // Adds lines until the input exceeds 200 KiB of ASCII.
    while (input.size() < 200 * 1024) {
        input += "P1;3564087,91;5993949,046;28,59\n";
        expected += kExcelResult;
    }
    input += "M\xFChle;3564087,91;5993949,046;28,59\n";
    expected += "M\xFChle;54,0721596162;9,9778817089;65,773\n";
    const Result run = Run({"gk2wgs"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    // A plain comparison keeps a failure from printing both 200 KiB texts.
    EXPECT_TRUE(run.out == expected) << run.out.substr(0, 60);
}

TEST_F(Program, HelpAndVersionGoToStandardOutput) {
    EXPECT_TRUE(Run({"--help"}).out.starts_with("korvan-convert - Punktdateien"));
    const std::string version = Run({"--version"}).out;
    // "korvan-convert " is 15 characters, so version[15] is the first character of the version,
    // which must be a digit.
    EXPECT_TRUE(version.starts_with("korvan-convert ") && version.size() > 16 &&
                std::isdigit(static_cast<unsigned char>(version[15])))
        << version;
}

TEST_F(Program, AFileSizeLimitIsAWriteErrorThatLeavesTheTargetAlone) {
    const fs::path target = folder_.Path() / "ziel.txt";
    Testing::WriteBytes(target, "alt\n");
    std::string points;
    // 1000 results of 42 bytes each, 42000 bytes, against the limit of 8 × 512 = 4096 bytes.
    for (int i = 0; i < 1000; ++i) points += kGkDefault;
    const fs::path input = File("punkte.txt", points);
    // 8 blocks of 512 bytes: the output of 1000 points does not fit.
    const Result r = Run({"gk2wgs", "-o", target.string(), input.string()}, "", "ulimit -f 8; ");
    // The write error is fatal: status 2, the old target stays, and no temporary file remains.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(Contains(r.err, "Datei zu groß")) << r.err;
    EXPECT_TRUE(Contains(r.err, "ziel.txt bleibt unverändert")) << r.err;
    EXPECT_EQ(Testing::ReadBytes(target), "alt\n");
    EXPECT_EQ(
        Testing::Entries(folder_.Path()),
        (std::vector<std::string>{"bin", "punkte.txt", "stderr", "stdin", "stdout", "ziel.txt"}));
}

// A crash half-way (a fault cannot be caused from outside; a SIGSEGV sent takes the same way
// through Platform::OnCrash): the target stays, the new file beside it goes, and the run ends
// by the signal. The input is a FIFO held open, so that the run is still reading.
TEST_F(Program, ACrashHalfWayLeavesTheTargetAloneAndNoTemporaryFile) {
    const fs::path target = File("ziel.txt", "alt\n");
    File("punkt.txt", kGkDefault);
    // A FIFO as standard input: the run blocks reading it until the script's writer has gone.
    ASSERT_EQ(::mkfifo((folder_.Path() / "fifo").c_str(), 0600), 0);
    const fs::path status = folder_.Path() / "status";
    // exec in the subshell makes $! the program's own process id. fd 3 keeps the FIFO open after
    // cat, so the program never sees its end while the script waits up to 200 × 0.05 s = 10 s for
    // ziel.txt.new-* to appear.
    const std::string script = "cd " + Quote(folder_.Path().string()) + " || exit 1\n(exec " +
                               Quote(program_.string()) +
                               " gk2wgs -o ziel.txt <fifo >stdout 2>stderr) &\n"
                               "run=$!\n"
                               "exec 3>fifo\n"
                               "cat punkt.txt >&3\n"
                               "for i in $(seq 200); do\n"
                               "    ls ziel.txt.new-* >/dev/null 2>&1 && break\n"
                               "    sleep 0.05\n"
                               "done\n"
                               "kill -SEGV $run\n"
                               "wait $run\n"
                               "echo $? >status\n";
    // The script exits 0 once the run has ended and its status is in the file "status".
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string said =
        "korvan-convert: Programmfehler, der Lauf ist abgebrochen; eine Ausgabedatei (-o) "
        "bleibt, wie sie war (Signal 11)\n";
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's handler, which the program found, reports the signal after it.
    EXPECT_NE(Testing::ReadBytes(status), "0\n");
    EXPECT_TRUE(Testing::ReadBytes(folder_.Path() / "stderr").starts_with(said));
#else
    // 128 + 11 = 139: the program ended by the signal itself after its handler wrote the message.
    EXPECT_EQ(Testing::ReadBytes(status), std::to_string(128 + SIGSEGV) + "\n");
    EXPECT_EQ(Testing::ReadBytes(folder_.Path() / "stderr"), said);
#endif
    EXPECT_EQ(Testing::ReadBytes(target), "alt\n");
    // fifo and status are the script's; no ziel.txt.new-* is left.
    EXPECT_EQ(Testing::Entries(folder_.Path()),
              (std::vector<std::string>{"bin", "fifo", "punkt.txt", "status", "stderr", "stdout",
                                        "ziel.txt"}));
}

TEST_F(Program, LeftoversOfEndedRunsBesideTheTargetAreRemoved) {
    const fs::path target = folder_.Path() / "ziel.txt";
    // The id of a process that has ended, so files named after it belong to no running program.
    const std::string endedId = std::to_string(Testing::EndedProcess());
    const std::string ended = "ziel.txt.new-" + endedId + "-4";
    // The same id may be a run in another process namespace still writing: kept while fresh.
    const std::string fresh = "ziel.txt.new-" + endedId + "-5";
    Testing::WriteBytes(folder_.Path() / ended, "halb");
    Testing::WriteBytes(folder_.Path() / fresh, "halb");
    Testing::WriteBytes(folder_.Path() / "ziel.txt.new-1-0", "init runs");
    // Two minutes old, as a leftover would be; the fresh file of the same id keeps the current
    // time.
    const auto twoMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    fs::last_write_time(folder_.Path() / ended, twoMinutesAgo);
    fs::last_write_time(folder_.Path() / "ziel.txt.new-1-0", twoMinutesAgo);
    const Result r = Run({"gk2wgs", "-o", target.string()}, kGkDefault);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Testing::ReadBytes(target), kGkResult);
    // Only the old file of the ended id goes. The fresh one stays, and so does the file of process
    // 1, which is running.
    EXPECT_FALSE(fs::exists(folder_.Path() / ended));
    EXPECT_TRUE(fs::exists(folder_.Path() / fresh));
    EXPECT_TRUE(fs::exists(folder_.Path() / "ziel.txt.new-1-0"));
}

TEST_F(Program, OutputThroughALinkReplacesItsTarget) {
    const fs::path target = File("ziel.txt", "alt\n");
    const fs::path link = folder_.Path() / "verweis.txt";
    // A relative link to ziel.txt.
    fs::create_symlink("ziel.txt", link);
    const Result r = Run({"gk2wgs", "-o", link.string()}, kGkDefault);
    EXPECT_EQ(r.status, 0) << r.err;
    // The link stays a link, and its target gets the results.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Testing::ReadBytes(target), kGkResult);
}

// What is in a pipe's buffer, read without waiting; the end once its writer has gone.
std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    // Reads until read returns 0 (writer gone and buffer empty) or -1, which O_NONBLOCK gives when
    // nothing is there.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

TEST_F(Program, OutputIntoANamedPipeReachesItsReaderAndThePipeStays) {
    const fs::path pipe = folder_.Path() / "rohr";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // A reader first, so that the program's open does not wait; the output fits the buffer.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Result r = Run({"gk2wgs", "-o", pipe.string()}, kGkDefault);
    // Read after the run has ended, so the buffered output is followed by the end of the pipe.
    const std::string received = Drain(reader);
    ::close(reader);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(received, kGkResult);
    EXPECT_EQ(r.out, "");
    // The FIFO is written into, not replaced by a file, and no temporary file appears beside it.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(Testing::Entries(folder_.Path()),
              (std::vector<std::string>{"bin", "rohr", "stderr", "stdin", "stdout"}));
}

// Root may replace /dev/null itself; root's run writes into a null device of the test's own.
TEST_F(Program, OutputIntoADeviceLeavesTheDevice) {
    fs::path device = folder_.Path() / "null";
    // Major 1, minor 3 are /dev/null's numbers on Linux. Only root can create the node.
    bool own = ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    if (own) {
        // A folder on a file system mounted "nodev" keeps the node but refuses to open it.
        const int fd = ::open(device.c_str(), O_WRONLY);
        own = fd >= 0;
        if (own) ::close(fd);
        if (!own) fs::remove(device);
    }
    if (!own) {
        // An ordinary user cannot replace /dev/null, whatever the program tries.
        device = "/dev/null";
        RunAsOrdinaryUser();
    }
    const Result r = Run({"gk2wgs", "-o", device.string()}, kGkDefault);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // The device stays a character device and is not replaced by a regular file.
    EXPECT_TRUE(fs::is_character_file(device));
    // The listing is compared only for the test's own node, since /dev/null lies outside the
    // folder.
    if (own) {
        EXPECT_EQ(Testing::Entries(folder_.Path()),
                  (std::vector<std::string>{"bin", "null", "stderr", "stdin", "stdout"}));
    }
}

TEST_F(Program, AFolderAsOutputIsRefusedBeforeAnyOutput) {
    const fs::path target = folder_.Path() / "ordner";
    // An empty folder as target: status 2, the exact message, and the folder stays empty.
    fs::create_directory(target);
    const Result r = Run({"gk2wgs", "-o", target.string()}, kGkDefault);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "korvan-convert: " + target.string() +
                         " kann nicht geschrieben werden (Öffnen): Ist ein Ordner\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
}

// The shell opens the file of "< liste.txt" before the program runs: -o onto it, by any path,
// would replace the input.
TEST_F(Program, OutputOntoTheFileOfStandardInputIsRefusedBeforeReading) {
    // Run writes its standard input into this file, so every run below reads it through "<".
    const fs::path input = folder_.Path() / "stdin";  // what Run gives as standard input
    Testing::WriteBytes(input, kGkDefault);
    fs::create_hard_link(input, folder_.Path() / "zweiter-name.txt");
    fs::create_directory(folder_.Path() / "unter");
    // -o by its own path, with "-" named, by a hard link, and through "unter/..": each must be
    // refused.
    const std::vector<std::vector<std::string>> runs{
        {"gk2wgs", "-o", input.string()},
        {"gk2wgs", "-o", input.string(), "-"},
        {"gk2wgs", "-o", (folder_.Path() / "zweiter-name.txt").string()},
        {"gk2wgs", "-o", (folder_.Path() / "unter" / ".." / "stdin").string()}};
    for (const std::vector<std::string>& args : runs) {
        const Result r = Run(args, kGkDefault);
        EXPECT_EQ(r.status, 2) << args[2];
        EXPECT_EQ(r.err, "korvan-convert: -o " + args[2] +
                             " ist die Datei der Standardeingabe; die Ergebnisse würden die "
                             "Eingabe ersetzen. Bitte eine andere Ausgabedatei angeben.\n");
        EXPECT_EQ(r.out, "");
        // The input is unchanged after each refusal.
        EXPECT_EQ(Testing::ReadBytes(input), kGkDefault);
    }
    // Standard input that the run does not read is no input of it.
    const Result other =
        Run({"gk2wgs", "-o", input.string(), File("liste.txt", kGkDefault).string()}, kGkDefault);
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(Testing::ReadBytes(input), kGkResult);
}

// "ziel.txt.new-<id>-0", left alone for minutes by a process that has ended, looks like a
// leftover of a killed run beside ziel.txt. Named as the input, or given as standard input, it
// is read and stays; a true leftover beside it goes.
TEST_F(Program, AnInputNamedLikeALeftoverOfTheOutputStays) {
    // The id of an ended process, as the program puts in the names of its temporary outputs.
    const std::string endedId = std::to_string(Testing::EndedProcess());
    const fs::path target = folder_.Path() / "ziel.txt";
    const auto twoMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    // Once with the file named as argument, once as standard input.
    for (const bool standardInput : {false, true}) {
        const fs::path input = File("ziel.txt.new-" + endedId + "-0", kGkDefault);
        const fs::path leftover = File("ziel.txt.new-" + endedId + "-1", "halb");
        fs::last_write_time(input, twoMinutesAgo);
        fs::last_write_time(leftover, twoMinutesAgo);
        // The target is removed each time, so the second pass creates it anew.
        fs::remove(target);
        int status = -1;
        if (standardInput) {
            // Run always redirects from its own stdin file, so the shell line is built here, with
            // the leftover-named file opened by "<".
            const std::string command = Quote(program_.string()) + " gk2wgs -o " +
                                        Quote(target.string()) + " <" + Quote(input.string());
            status = std::system(command.c_str());
            status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        } else {
            const Result r = Run({"gk2wgs", "-o", target.string(), input.string()});
            EXPECT_EQ(r.err, "");
            status = r.status;
        }
        EXPECT_EQ(status, 0) << standardInput;
        EXPECT_EQ(Testing::ReadBytes(target), kGkResult) << standardInput;
        // The input named like a leftover stays, while the other old file of the same id goes.
        EXPECT_TRUE(fs::exists(input)) << standardInput;
        EXPECT_FALSE(fs::exists(leftover)) << standardInput;
    }
}

// An RFC 4180 record reader of its own, so that the test does not read with the program's rules.
std::vector<std::string> CsvRecord(const std::string& line) {
    // Starts with one empty field, so an empty line gives one empty field.
    std::vector<std::string> fields(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (inQuotes) {
            if (ch != '"') {
                fields.back() += ch;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (ch == '"' && fields.back().empty()) {
            inQuotes = true;
        } else if (ch == ',') {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

TEST_F(Program, NamesWithCommasQuotesAndBlanksSurviveCsvAndTheNextRun) {
    // A name with a comma and a remark with quotes, a quoted name with doubled quotes, and a name
    // with a blank, in a semicolon list with decimal dots.
    const std::string input =
        "Kirche, Nord;3564087.91;5993949.046;28.59;Turm \"Alt\"\n"
        "\"Weg \"\"7\"\"\";3564087.91;5993949.046;28.59\n"
        "Kirche Nord;3564087.91;5993949.046;28.59\n";
    // The expected name of each line and, for the first, the remark after the three values.
    const std::vector<std::vector<std::string>> names{
        {"Kirche, Nord", "Turm \"Alt\""}, {"Weg \"7\""}, {"Kirche Nord"}};

    const Result wgs = Run({"gk2wgs", "--format", "csv"}, input);
    ASSERT_EQ(wgs.status, 0) << wgs.err;
    const std::vector<std::string> wgsLines = Lines(wgs.out);
    ASSERT_EQ(wgsLines.size(), 3u) << wgs.out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<std::string> fields = CsvRecord(wgsLines[i]);
        // Three values plus the name and any remark, so a comma inside a name must be quoted in
        // the csv output.
        ASSERT_EQ(fields.size(), 3 + names[i].size()) << wgsLines[i];
        EXPECT_EQ(fields[0], names[i][0]) << wgsLines[i];
        if (names[i].size() > 1) {
            EXPECT_EQ(fields[4], names[i][1]) << wgsLines[i];
        }
        // The latitude is the second field.
        EXPECT_NEAR(std::stod(fields[1]), 54.07215961, 1e-8) << wgsLines[i];
    }

    // The csv output, and the fixed output, are the next run's input.
    for (const char* format : {"csv", "fixed"}) {
        const Result first = Run({"gk2wgs", "--format", format}, input);
        const Result back = Run({"wgs2gk", "--format", "csv"}, first.out);
        ASSERT_EQ(back.status, 0) << format << ": " << back.err << first.out;
        const std::vector<std::string> lines = Lines(back.out);
        ASSERT_EQ(lines.size(), 3u) << back.out;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::vector<std::string> fields = CsvRecord(lines[i]);
            ASSERT_EQ(fields.size(), 3 + names[i].size()) << format << ": " << lines[i];
            EXPECT_EQ(fields[0], names[i][0]) << format << ": " << lines[i];
            EXPECT_NEAR(std::stod(fields[1]), 3564087.91, 0.01) << lines[i];
        }
    }
    const Result fixed = Run({"gk2wgs", "--format", "fixed"}, input);
    // In the fixed format a name with a blank is quoted, so the next run reads it as one field.
    EXPECT_EQ(Lines(fixed.out)[2], "\"Kirche Nord\" " + kGkResult.substr(0, kGkResult.size() - 1));
}

TEST_F(Program, UnreadableSettingsValuesAreReportedAndTheirDefaultsUsed) {
    // dx and dz are written with decimal commas, dy with a dot.
    Testing::WriteBytes(program_.parent_path() / "GPS.ini",
                        "[GPS]\ndx=591,28\ndy=81.35\ndz=396,39\n");
    const Result r = Run({"wgs2gk"}, kWgsDefault);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kWgsResult);
    EXPECT_TRUE(Contains(r.err, "Warnung")) << r.err;
    // Each unreadable value is named together with the value used for it; dy, which reads, is not
    // named.
    EXPECT_TRUE(Contains(r.err, "dx = \u201E591,28\u201C, verwendet: 591.28")) << r.err;
    EXPECT_TRUE(Contains(r.err, "dz = \u201E396,39\u201C, verwendet: 396.39")) << r.err;
    EXPECT_FALSE(Contains(r.err, "dy =")) << r.err;
}

// The warning and the origin that --show-params names for a GPS.ini at `path` that cannot be
// read for `reason`.
std::string UnreadableWarning(const fs::path& path, const std::string& reason) {
    // The full text, with the path between German quotes and the reason in parentheses.
    return "korvan-convert: Warnung: Die Einstellungsdatei \u201E" + path.string() +
           "\u201C kann nicht gelesen werden (" + reason +
           "); statt ihrer Werte gelten die Vorgabewerte: die sieben Datum-Shift-Parameter, "
           "kein Gitter.\n";
}

TEST_F(Program, ASettingsFileOfAnotherUserIsReportedAndTheDefaultsNamedAsSuch) {
    // Created 0600 by another user: root reads it, so the run is "nobody"'s then.
    RunAsOrdinaryUser();
    const fs::path ini = program_.parent_path() / "GPS.ini";
    Testing::WriteBytes(ini, "[GPS]\ndx=0\ndy=0\ndz=0\ndm=0\nrotx=0\nroty=0\nrotz=0\ngrid=x.gsb\n");
    // As root: read and write for the owner only, which the ordinary user cannot read. Otherwise
    // no permission at all, since the run is then the file's owner.
    fs::permissions(
        ini, ::geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
    // Protected as an installation would leave it.
    ProtectProgramFolder();

    const Result r = Run({"wgs2gk", "--show-params"}, kWgsDefault);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kWgsResult);
    // The warning gives the reason, and the origin shown is the defaults, with the file named
    // unreadable.
    EXPECT_TRUE(Contains(r.err, UnreadableWarning(ini, "Zugriff verweigert"))) << r.err;
    EXPECT_TRUE(Contains(r.err, "Herkunft:   Vorgabewerte (" + ini.string() + " nicht lesbar)\n"))
        << r.err;
}

TEST_F(Program, AFolderNamedLikeTheSettingsFileIsReportedAsUnreadable) {
    const fs::path ini = program_.parent_path() / "GPS.ini";
    // A folder named GPS.ini.
    fs::create_directory(ini);
    const Result r = Run({"--show-params"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the warning on standard error; the table goes to standard output.
    EXPECT_EQ(r.err, UnreadableWarning(ini, "Keine gewöhnliche Datei"));
    EXPECT_TRUE(Contains(r.out, "Herkunft:   Vorgabewerte (" + ini.string() + " nicht lesbar)\n"))
        << r.out;
}

// Notepad's "Unicode": UTF-16 with its byte-order mark, in either byte order. Its values are
// in force, and --show-params names it; cut off, it is named unreadable with the defaults.
TEST_F(Program, ASettingsFileInUtf16GivesItsValues) {
    const fs::path ini = program_.parent_path() / "GPS.ini";
    const std::string text =
        "[GPS]\r\ndx=0\r\ndy=0\r\ndz=0\r\ndm=1.5\r\nrotx=0\r\nroty=0\r\nrotz=0\r\n";
    for (const bool bigEndian : {false, true}) {
        // FE FF for big-endian, FF FE for little-endian. Each ASCII byte becomes two bytes, the
        // zero first in big-endian.
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char ch : text) {
            bytes += bigEndian ? '\0' : ch;
            bytes += bigEndian ? ch : '\0';
        }
        Testing::WriteBytes(ini, bytes);
        const Result shown = Run({"--show-params"});
        EXPECT_EQ(shown.status, 0) << shown.err;
        // No warning, and dm 1.5 from the file shows it was read.
        EXPECT_EQ(shown.err, "");
        EXPECT_EQ(shown.out, "Datum-Shift-Parameter Bessel -> WGS84\nHerkunft:   " + ini.string() +
                                 "\ndx [m]      0\ndy [m]      0\ndz [m]      0\ndm [ppm]    1.5\n"
                                 "rotx [sek]  0\nroty [sek]  0\nrotz [sek]  0\n");

        // One byte less leaves an odd count of bytes, which cannot be UTF-16.
        Testing::WriteBytes(ini, bytes.substr(0, bytes.size() - 1));
        const Result cut = Run({"--show-params"});
        EXPECT_EQ(cut.status, 0) << cut.err;
        EXPECT_EQ(cut.err, UnreadableWarning(ini, "fehlerhaftes UTF-16"));
        EXPECT_TRUE(Contains(cut.out, "Herkunft:   Vorgabewerte (" + ini.string() +
                                          " nicht lesbar)\ndx [m]      591.28\n"))
            << cut.out;
    }
}

TEST_F(Program, APipeNamedLikeTheSettingsFileIsNotWaitedFor) {
    const fs::path ini = program_.parent_path() / "GPS.ini";
    // A FIFO with no writer, which an open for reading would wait on.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0);
    // timeout ends the run should it wait for a writer after all.
    const Result r = Run({"wgs2gk"}, kWgsDefault, "timeout 20 ");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kWgsResult);
}

class LineLength : public Program, public testing::WithParamInterface<bool> {};

TEST_P(LineLength, OneLimitForFilesAndPipes) {
    const bool pipe = GetParam();
    constexpr std::size_t kLimit = 1024 * 1024;
    // A line whose end falls within the limit is read; one byte more and it is too long.
    const std::string input = kGkDefault + std::string(kLimit - 1, 'x') + "\n" +
                              std::string(kLimit, 'x') + "\n" + kGkDefault;
    const Result r = Run({"gk2wgs"}, input, "", pipe);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "Zeile 2: zu wenige Felder (1)")) << r.err.substr(0, 300);
    EXPECT_TRUE(Contains(r.err, "Zeile 3: Zeile zu lang")) << r.err.substr(0, 300);
    EXPECT_EQ(Lines(r.out).back() + "\n", kGkResult);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LineLength, testing::Bool(),
                         [](const auto& info) { return info.param ? "Pipe" : "File"; });

// Points outside Germany convert as ever, but each file says once how many there are and
// where the first ones stand.
TEST_F(Program, PointsOutsideGermanyAreCountedOncePerFile) {
    const std::string good = "3564087.91 5993949.046 28.59\n";
    const std::string swapped = "5993949.046 3564087.91 28.59\n";
    const std::string south = "3564087.91 5000000 28.59\n";  // 45° N
    const fs::path many =
        File("viele.txt", good + swapped + "# Kommentar\n" + south + good + swapped + south +
                              swapped + south + swapped + "3564087.91 Hochwert 28.59\n");
    const fs::path one = File("einer.txt", south + good);
    const fs::path none = File("keiner.txt", good + good);
    // Over several chunks of 128 KiB: one warning after the file's last chunk.
    std::string large = swapped;
    for (int i = 0; i < 10000; ++i) large += good;
    large += south;
    const fs::path big = File("gross.txt", large);

    // Four files in one run with two threads.
    const Result run =
        Run({"gk2wgs", "--threads", "2", many.string(), one.string(), none.string(), big.string()});

    EXPECT_EQ(run.status, 1) << "the line with a word fails";
    // Every line comes out: 11 + 2 + 2 + 10002 = 10017.
    EXPECT_EQ(Lines(run.out).size(), 11u + 2 + 2 + 10002);
    const std::string warning = "korvan-convert: Warnung: ";
    const auto err = Lines(run.err);
    ASSERT_EQ(err.size(), 5u) << run.err;
    EXPECT_TRUE(
        err[0].ends_with(", Zeile 11: Feld 2 \u201EHochwert\u201C: Fehler 13: Typen "
                         "unverträglich"))
        << err[0];
    EXPECT_EQ(err[1], warning + many.string() +
                          ": 7 Gauß-Krüger-Punkte außerhalb Deutschlands, Zeilen 2, 4, 6, 7, 8 …");
    EXPECT_EQ(err[2],
              warning + one.string() + ": 1 Gauß-Krüger-Punkt außerhalb Deutschlands, Zeile 1");
    EXPECT_EQ(err[3], warning + big.string() +
                          ": 2 Gauß-Krüger-Punkte außerhalb Deutschlands, Zeilen 1, 10002");
    // The count runs over all files.
    EXPECT_EQ(err[4], "korvan-convert: 1 von 10017 Zeilen nicht umgerechnet");

    // The results are those of every other run: swapped, the point lies in the
    // Mediterranean.
    const Result alone = Run({"gk2wgs"}, swapped);
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(Lines(run.out)[1] + "\n", alone.out);
    EXPECT_EQ(alone.err,
              warning + "Standardeingabe: 1 Gauß-Krüger-Punkt außerhalb Deutschlands, Zeile 1\n");
}

// A Gauss-Krüger result outside Germany is counted as well; latitude and longitude beyond
// their ranges fail line by line with their own numbers.
TEST_F(Program, WgsInputOutsideGermanyOrBeyondItsRange) {
    // P1 converts but lies outside Germany; P2's latitude and P3's longitude are out of range and
    // fail with their own numbers.
    const Result run = Run({"wgs2gk", "--format", "csv"},
                           "P1 45 9 100\nP2 91 9 100\nP3 54 200 100\n" + kWgsDefault);
    EXPECT_EQ(run.status, 1);
    const auto err = Lines(run.err);
    ASSERT_EQ(err.size(), 4u) << run.err;
    EXPECT_EQ(err[0],
              "korvan-convert: Standardeingabe, Zeile 2: Fehler 1005: Die Breite liegt "
              "nicht zwischen -90° und 90° (91°)");
    EXPECT_EQ(err[1],
              "korvan-convert: Standardeingabe, Zeile 3: Fehler 1006: Die Länge liegt "
              "nicht zwischen -180° und 180° (200°)");
    // The warning comes after the line failures.
    EXPECT_EQ(err[2],
              "korvan-convert: Warnung: Standardeingabe: 1 Gauß-Krüger-Punkt außerhalb "
              "Deutschlands, Zeile 1");
}

}  // namespace
