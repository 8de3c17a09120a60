/*
 * Tests the GPX side of the converter. GpxReader is fed a file in pieces of any size and turns it
 * into semicolon-separated lines of name, latitude, longitude, height and, for track points, time.
 * It reports the points it cannot read with their byte offset in those lines, and refuses files
 * that are not readable GPX. A failed point still leaves an empty line, so the line holding a
 * failure is its point's index. LooksLikeXml, AppendXmlPoint and AppendXmlText are checked on
 * their own, and a large file run through ConvertFiles with one and then two threads must report
 * its unreadable points in file order with their line numbers.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"

#include "convert/GpxReader.hpp"
#include "convert/Streaming.hpp"
#include "convert/XmlFormats.hpp"
#include "platform/Files.hpp"

namespace Convert {
namespace {

// A receiver's file: a waypoint, a route and a track, names with markup and a namespace
// prefix; one point without height and one without name.
constexpr std::string_view kReceiverFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="Testgerät" xmlns="http://www.topografix.com/GPX/1/1">
  <metadata><name>Nicht ein Punkt</name></metadata>
  <wpt lat="54.0721596" lon="9.9778816">
    <ele>65.78</ele>
    <name>Kirche &amp; Turm; "Nord"</name>
    <desc>kein Name</desc>
  </wpt>
  <rte><name>Route 1</name>
    <rtept lat=" 53.5 " lon="10.0"><name>Mühle</name></rtept>
  </rte>
  <trk><name>Spur</name><trkseg>
    <trkpt lat="53.6" lon="10.1"><ele>12.5</ele><time>2024-05-01T10:00:00Z</time></trkpt>
  </trkseg></trk>
</gpx>
)";

// What the reader makes of a whole file: its lines, the points that failed (the index of
// their line among the lines, from 0, and the reason), or why it refused the file.
struct Reading {
    std::string lines;
    // Pairs of line index and reason, in the order the reader gave them.
    std::vector<std::pair<std::size_t, std::string>> failures;
    std::optional<std::string> refusal;
    // Points the reader counted, failed ones included; the rows expect 2 for a file with one good
    // and one failed point.
    std::uint64_t points = 0;
};

// Reads `file` in pieces of `piece` bytes, as chunks of a file arrive.
Reading ReadAll(std::string_view file, std::size_t piece) {
    GpxReader reader;
    Reading reading;
    std::vector<GpxPointFailure> failures;
    // Each piece is flagged as the last when it reaches the file's end. The do-while feeds an
    // empty file once, as an empty last piece, and reading stops at the first refusal, leaving the
    // rest unread.
    do {
        const std::size_t size = std::min(piece, file.size());
        reading.refusal =
            reader.Read(file.substr(0, size), size == file.size(), reading.lines, failures);
        file.remove_prefix(size);
    } while (!reading.refusal && !file.empty());
    for (GpxPointFailure& failure : failures) {
        const auto line =
            std::count(reading.lines.begin(),
                       reading.lines.begin() + static_cast<std::ptrdiff_t>(failure.at), '\n');
        reading.failures.emplace_back(static_cast<std::size_t>(line), std::move(failure.message));
    }
    reading.points = reader.Points();
    return reading;
}

TEST(GpxInput, PointsOfWaypointsRoutesAndTracksBecomeLines) {
    GpxReader reader;
    std::string lines;
    std::vector<GpxPointFailure> failures;
    // In two pieces, the cut inside a tag, as chunks of a file arrive.
    const std::size_t cut = kReceiverFile.find("lon=\"10.0\"") + 3;
    EXPECT_FALSE(reader.Read(kReceiverFile.substr(0, cut), false, lines, failures).has_value());
    EXPECT_FALSE(reader.Read(kReceiverFile.substr(cut), true, lines, failures).has_value());
    // The name containing ';' and quotes is quoted with its quotes doubled. The route point
    // without <ele> gets height 0, and its latitude " 53.5 " loses its blanks. The track point has
    // an empty name. Metadata, route and track names and <desc> yield no lines.
    EXPECT_EQ(lines,
              "\"Kirche & Turm; \"\"Nord\"\"\";54.0721596;9.9778816;65.78\n"
              "M\xC3\xBChle;53.5;10.0;0\n"
              ";53.6;10.1;12.5;2024-05-01T10:00:00Z\n");  // a track point keeps its time
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(reader.Points(), 3u);
}

TEST(GpxInput, BrokenXmlIsNamedWithItsLine) {
    GpxReader reader;
    std::string lines;
    std::vector<GpxPointFailure> failures;
    const auto failure =
        reader.Read("<gpx>\n<wpt lat=\"1\" lon=\"2\">\n</gpx>\n", true, lines, failures);
    ASSERT_TRUE(failure.has_value());
    // In German: expat's own reasons are English.
    EXPECT_EQ(*failure,
              "kein lesbares GPX: Zeile 3: schlie\u00DFendes Tag passt nicht zum offenen Element");
}

std::string Gpx(std::string_view points) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
           std::string(points) + "\n</gpx>\n";
}

// A KML file as this program's own writer makes it, to check that the refusal names KML.
std::string OwnKml() {
    std::string kml(XmlStart(Format::Kml));
    AppendXmlPoint(kml, Format::Kml, {"P1", "", "54.0721596162", "9.9778817089", "65.773"});
    return kml + std::string(XmlEnd(Format::Kml));
}

struct GpxCase {
    const char* name;
    std::string file;
    std::string lines;
    std::vector<std::pair<std::size_t, std::string>> failures;  // line index, part of reason
    std::string refusal;  // a part of the reason the file is refused; empty: it is read
    std::uint64_t points = 0;
};

void PrintTo(const GpxCase& c, std::ostream* os) {
    *os << c.name;
}

class GpxFiles : public testing::TestWithParam<GpxCase> {};

// Each file whole and byte by byte: a piece may end anywhere, inside a reference too.
TEST_P(GpxFiles, GiveTheirLinesFailuresOrRefusal) {
    // By the rows, an undefined entity fails only its own point, whether in a name, an attribute
    // or a height, and spoils nothing in texts not read. A second <ele> or <name> fails the point,
    // but a <name> inside a child element does not. ISO-8859-1 and Windows-1252 are turned into
    // UTF-8, while other encodings and any document type declaration are refused.
    const GpxCase& c = GetParam();
    for (const std::size_t piece : {c.file.size(), std::size_t{1}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        const Reading reading = ReadAll(c.file, piece);
        if (c.refusal.empty()) {
            EXPECT_FALSE(reading.refusal) << *reading.refusal;
        } else {
            ASSERT_TRUE(reading.refusal);
            EXPECT_NE(reading.refusal->find(c.refusal), std::string::npos) << *reading.refusal;
        }
        // Lines and failures are checked for refused files too, where the rows expect none.
        EXPECT_EQ(reading.lines, c.lines);
        ASSERT_EQ(reading.failures.size(), c.failures.size());
        for (std::size_t i = 0; i < c.failures.size(); ++i) {
            EXPECT_EQ(reading.failures[i].first, c.failures[i].first);
            EXPECT_NE(reading.failures[i].second.find(c.failures[i].second), std::string::npos)
                << reading.failures[i].second;
        }
        // A refused file's point count is not checked.
        if (c.refusal.empty()) {
            EXPECT_EQ(reading.points, c.points);
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, GpxFiles, testing::Values(
    GpxCase{"UndefinedEntityFailsItsPointOnly",
            Gpx("<wpt lat=\"54.1\" lon=\"9.9\"><name>M&uuml;hle</name></wpt>\n"
                "<wpt lat=\"54.2\" lon=\"9.8\"><name>Turm</name></wpt>"),
            "\nTurm;54.2;9.8;0\n", {{0, "unbekannte Entit\u00E4t \u201E&uuml;\u201C"}}, "", 2},
    GpxCase{"UndefinedEntityInAnAttribute",
            Gpx("<wpt lat=\"&lat;\" lon=\"9.9\"/><wpt lat=\"54.2\" lon=\"9.8\"/>"),
            "\n;54.2;9.8;0\n", {{0, "\u201E&lat;\u201C"}}, "", 2},
    GpxCase{"UndefinedEntityInTheHeight",
            Gpx("<trk><trkseg><trkpt lat=\"54.1\" lon=\"9.9\"><ele>1&x;</ele></trkpt>"
                "</trkseg></trk>"),
            "\n", {{0, "\u201E&x;\u201C"}}, "", 1},
    // Texts that are not read spoil nothing.
    GpxCase{"UndefinedEntityInTextsNotRead",
            Gpx("<metadata><name>&copy;</name></metadata>"
                "<wpt lat=\"54.1\" lon=\"9.9\"><desc>&nbsp;</desc><name>A</name></wpt>"),
            "A;54.1;9.9;0\n", {}, "", 1},
    GpxCase{"ReferencesThatXmlDefines",
            Gpx("<wpt lat=\"54.1\" lon=\"9.9\"><name>&lt;P&gt; &amp; &quot;&apos; &#252;&#xFC;"
                "&#13;</name></wpt>"),
            "\"<P> & \"\"' \xC3\xBC\xC3\xBC\r\";54.1;9.9;0\n", {}, "", 1},
    // '&' in comments, instructions and CDATA begins no reference; '>' in a quoted attribute
    // ends no tag.
    GpxCase{"AmpersandsThatBeginNoReference",
            Gpx("<!-- &c; > - -->\n<?note &p; > ?>\n"
                "<wpt lat=\"54.1\" lon=\"9.9\" note='a > \"b\" &amp;'>"
                "<name><![CDATA[&x; ]] > <]]></name></wpt>"),
            "\"&x; ]] > <\";54.1;9.9;0\n", {}, "", 1},
    GpxCase{"TwoHeights",
            Gpx("<wpt lat=\"54.1\" lon=\"9.9\"><ele>1</ele><ele>2</ele></wpt>"
                "<wpt lat=\"54.2\" lon=\"9.8\"><ele>3</ele></wpt>"),
            "\n;54.2;9.8;3\n", {{0, "mehr als ein <ele> im Punkt"}}, "", 2},
    GpxCase{"TwoNames",
            Gpx("<wpt lat=\"54.1\" lon=\"9.9\"><name>A</name><name>B</name></wpt>"),
            "\n", {{0, "mehr als ein <name> im Punkt"}}, "", 1},
    // <name> of a point's child (a link's text) is not the point's.
    GpxCase{"NamesOfChildrenAreNoSecondName",
            Gpx("<wpt lat=\"54.1\" lon=\"9.9\"><name>A</name><link href=\"x\"><name>L</name>"
                "</link></wpt>"),
            "A;54.1;9.9;0\n", {}, "", 1},
    GpxCase{"NoPoints", Gpx("<metadata><name>leer</name></metadata>"), "", {}, "", 0},
    GpxCase{"NamespacePrefix",
            "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:wpt lat=\"54.1\" "
            "lon=\"9.9\"><g:name>A</g:name></g:wpt></g:gpx>",
            "A;54.1;9.9;0\n", {}, "", 1},
    GpxCase{"Iso88591",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx><wpt lat=\"54.1\" lon=\"9.9\">"
            "<name>M\xFChle \xB0</name></wpt></gpx>",
            "M\xC3\xBChle \xC2\xB0;54.1;9.9;0\n", {}, "", 1},
    GpxCase{"Windows1252",
            "<?xml version='1.0' encoding='Windows-1252'?>\n<gpx><wpt lat=\"54.1\" lon=\"9.9\">"
            "<name>\x80 \x84x\x93 \xFC</name></wpt></gpx>",
            "\xE2\x82\xAC \xE2\x80\x9Ex\xE2\x80\x9C \xC3\xBC;54.1;9.9;0\n", {}, "", 1},
    GpxCase{"EncodingNotRead",
            "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n<gpx/>", "", {},
            "Zeichenkodierung \u201EKOI8-R\u201C wird nicht gelesen"},
    GpxCase{"Latin1DeclaredAsUtf8",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx><wpt lat=\"54.1\" lon=\"9.9\">"
            "<name>M\xFChle</name></wpt></gpx>",
            "", {}, "kein lesbares GPX: Zeile 2"},
    GpxCase{"Svg",
            "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"1\"/>"
            "</svg>\n",
            "", {}, "keine GPX-Datei: ihr Wurzelelement ist <svg>"},
    GpxCase{"Html", "<html/>", "", {}, "ihr Wurzelelement ist <html>"},
    GpxCase{"OwnKml", OwnKml(), "", {}, "ihr Wurzelelement ist <kml> (KML"},
    // Entities that expand a thousandfold.
    GpxCase{"DocumentTypeWithEntities",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a \"aaaaaaaaaa\">\n"
            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;"
            "&b;&b;&b;\">]>\n<gpx><wpt lat=\"54.1\" lon=\"9.9\"><name>&c;&c;&c;</name></wpt></gpx>",
            "", {}, "Zeile 2: Dokumenttypdefinition"},
    // Its undefined entities would be left out.
    GpxCase{"ExternalDocumentType",
            "<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE gpx SYSTEM \"gpx.dtd\">\n"
            "<gpx><wpt lat=\"54.1\" lon=\"9.9\"><name>M&uuml;hle</name></wpt></gpx>",
            "", {}, "Zeile 3: Dokumenttypdefinition"}),
    Testing::RowName());
// clang-format on

// Text of a point beyond what a line may hold fails the point; a tag, comment or attribute
// beyond it stops the file (expat would keep it whole). Fed in chunks as a file is read.
TEST(GpxInput, TextsAndTagsShareTheLimitOfALine) {
    const std::string next = "<wpt lat=\"54.2\" lon=\"9.8\"><name>N</name></wpt>";
    // A name 100 bytes under kLongestLine fits, with room for the coordinates, when read in pieces
    // of kChunkBytes as a file run reads.
    const std::string fits(kLongestLine - 100, 'x');
    const Reading fitting =
        ReadAll(Gpx("<wpt lat=\"54.1\" lon=\"9.9\"><name>" + fits + "</name></wpt>"), kChunkBytes);
    EXPECT_FALSE(fitting.refusal);
    EXPECT_EQ(fitting.lines, fits + ";54.1;9.9;0\n");

    // Also in pieces: in CDATA sections and references.
    const std::string longer(kLongestLine / 2, 'x');
    const Reading tooLong = ReadAll(Gpx("<wpt lat=\"54.1\" lon=\"9.9\"><name>" + longer +
                                        "<![CDATA[" + longer + "]]>&amp;</name></wpt>" + next),
                                    kChunkBytes);
    EXPECT_FALSE(tooLong.refusal);
    EXPECT_EQ(tooLong.lines, "\nN;54.2;9.8;0\n");
    ASSERT_EQ(tooLong.failures.size(), 1u);
    EXPECT_EQ(tooLong.failures[0].second, "Punkt mit mehr als 1 MiB Text, nicht gelesen");

    const std::string value(kLongestLine + 1, 'y');
    for (const std::string& markup : {"<wpt lat=\"54.1\" lon=\"9.9\" x=\"" + value + "\"/>",
                                      "<!--" + value + "-->", "<" + value + "/>"}) {
        const Reading refused = ReadAll(Gpx(markup + next), kChunkBytes);
        ASSERT_TRUE(refused.refusal);
        EXPECT_NE(refused.refusal->find("Zeile 3: ein Tag, Kommentar oder Attribut ist l\u00E4nger "
                                        "als 1 MiB"),
                  std::string::npos)
            << *refused.refusal;
    }
}

struct StartCase {
    const char* name;
    std::string_view start;
    bool xml;
};

class FileStarts : public testing::TestWithParam<StartCase> {};

TEST_P(FileStarts, AreXmlOrNot) {
    // By the rows, a leading byte-order mark and white space are skipped, and '<' followed by a
    // name, '?' or '!' counts as XML. A start cut right after the name is not XML, and neither is
    // '<' followed by a digit or a blank.
    EXPECT_EQ(LooksLikeXml(GetParam().start), GetParam().xml);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, FileStarts, testing::Values(
    StartCase{"Declaration",          "\xEF\xBB\xBF  \n<?xml version=\"1.0\"?>", true},
    StartCase{"Gpx",                  "<gpx version=\"1.1\">",                true},
    StartCase{"Comment",              "<!-- Export -->\n<gpx>",               true},
    StartCase{"DocumentType",         "<!DOCTYPE kml>",                       true},
    StartCase{"SvgWithoutDeclaration", "\r\n<svg xmlns=\"x\">",               true},
    StartCase{"EmptyElement",         "<html/>",                              true},
    StartCase{"PointLine",            "P1 1 2 3\n",                           false},
    StartCase{"NumberInBrackets",     "<1> 3564087.91 5993949.046 28.59\n",   false},
    StartCase{"CutName",              "<gpx",                                 false},
    StartCase{"LessThan",             "< 3 4 5\n",                            false}),
    Testing::RowName());
// clang-format on

TEST(XmlOutput, WaypointsAndPlacemarksWithEscapedNames) {
    std::string gpx;
    // The name holds markup characters, quotes and a control byte. The expected text writes them
    // as entities and the control as U+FFFD, and the second field appears as <desc>.
    AppendXmlPoint(
        gpx, Format::Gpx,
        {"P1 <Nord> & \"S\xC3\xBC\x64\"\x01", "Turm", "54.0721596162", "9.9778817089", "65.773"});
    EXPECT_EQ(gpx,
              "  <wpt lat=\"54.0721596162\" lon=\"9.9778817089\">\n"
              "    <ele>65.773</ele>\n"
              "    <name>P1 &lt;Nord&gt; &amp; &quot;S\xC3\xBC\x64&quot;\xEF\xBF\xBD</name>\n"
              "    <desc>Turm</desc>\n"
              "  </wpt>\n");
    std::string kml;
    // KML writes longitude before latitude, then height, in a single coordinates element.
    AppendXmlPoint(kml, Format::Kml, {"P1", "", "54.0721596162", "9.9778817089", "65.773"});
    EXPECT_EQ(kml,
              "  <Placemark>\n"
              "    <name>P1</name>\n"
              "    <Point><coordinates>9.9778817089,54.0721596162,65.773</coordinates></Point>\n"
              "  </Placemark>\n");
}

struct TextCase {
    const char* name;
    std::string_view text;
    std::string_view xml;
};

class XmlTexts : public testing::TestWithParam<TextCase> {};

// By the rows, CR becomes &#13; so that it survives XML's line-end normalisation, while tab and LF
// stay. Other C0 controls, NUL and the non-characters become U+FFFD, while DEL stays. Each byte of
// invalid UTF-8 becomes one U+FFFD: three for an encoded surrogate, two for an overlong form, four
// past the last code point, and two for a sequence cut at the end.
TEST_P(XmlTexts, HoldOnlyCharactersOfXml) {
    std::string out;
    AppendXmlText(out, GetParam().text);
    EXPECT_EQ(out, GetParam().xml);
}

// U+FFFD is EF BF BD.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, XmlTexts, testing::Values(
    TextCase{"CarriageReturn",     "A\rB\r\n",                   "A&#13;B&#13;\n"},
    TextCase{"TabAndLineFeedStay", "A\tB\nC",                    "A\tB\nC"},
    TextCase{"ControlCharacters",  "A\x01" "B\x1F" "C\x7F",      "A\xEF\xBF\xBD" "B\xEF\xBF\xBD" "C\x7F"},
    TextCase{"Nul",                std::string_view("A\0B", 3),  "A\xEF\xBF\xBD" "B"},
    TextCase{"NonCharacters",      "\xEF\xBF\xBE\xEF\xBF\xBF",   "\xEF\xBF\xBD\xEF\xBF\xBD"},
    TextCase{"ReplacementStays",   "\xEF\xBF\xBD\xEF\xBF\xBC",   "\xEF\xBF\xBD\xEF\xBF\xBC"},
    TextCase{"FourBytesStay",      "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
    TextCase{"NoUtf8",             "M\xFChle",                   "M\xEF\xBF\xBDhle"},
    TextCase{"Surrogate",          "\xED\xA0\x80",               "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    TextCase{"Overlong",           "\xC0\xAF",                   "\xEF\xBF\xBD\xEF\xBF\xBD"},
    TextCase{"PastTheLast",        "\xF4\x90\x80\x80",           "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    TextCase{"CutAtTheEnd",        "A\xE2\x82",                  "A\xEF\xBF\xBD\xEF\xBF\xBD"}),
    Testing::RowName());
// clang-format on

// Points of a GPX file that cannot be read are reported with the lines that fail to convert,
// in the file's order and with the numbers of their lines, across chunks and threads.
TEST(GpxInput, UnreadablePointsAreReportedInTheirPlace) {
    std::string points;
    for (int i = 0; i < 6000; ++i) {
        // Points 10, 1010 up to 5010 have an undefined entity in their name, and each point after
        // them has the latitude "x", six of each. Point 12 alone has a name over two lines, and
        // the 40-byte desc makes the file large.
        if (i % 1000 == 10) {
            points += "<wpt lat=\"54.1\" lon=\"9.9\"><name>&uuml;</name></wpt>\n";
        } else if (i % 1000 == 11) {
            points += "<wpt lat=\"x\" lon=\"9.9\"/>\n";
        } else if (i == 12) {
            // Its name takes two lines.
            points += "<wpt lat=\"54.1\" lon=\"9.9\"><name>A\nB</name></wpt>\n";
        } else {
            points += "<wpt lat=\"54.1\" lon=\"9.9\"><name>P</name><desc>" + std::string(40, 'd') +
                      "</desc></wpt>\n";
        }
    }
    const std::string file = Gpx(points);
    // More than three chunks, so the failures lie in several chunks.
    ASSERT_GT(file.size(), 3 * kChunkBytes);
    Testing::TempFolder folder;
    const std::string input = folder.File("weg.gpx");
    Testing::WriteBytes(input, file);
    const Conversion conversion = Conversion::Of(Direction::WgsToGk, Testing::DefaultParameters);
    // Both thread counts must report the same messages, in the same order.
    for (const unsigned threads : {1u, 2u}) {
        const std::string err = folder.File("err" + std::to_string(threads));
        int errFd = -1;
        ASSERT_EQ(Platform::CreateNewFile(err, 0600, errFd), 0);
        int outFd = -1;
        ASSERT_EQ(
            Platform::CreateNewFile(folder.File("out" + std::to_string(threads)), 0600, outFd), 0);
        StreamOptions options;
        options.threads = threads;
        options.messageFd = errFd;
        const StreamSummary summary = ConvertFiles({input}, outFd, conversion, options);
        Platform::CloseFile(outFd);
        Platform::CloseFile(errFd);
        ASSERT_FALSE(summary.fatal) << *summary.fatal;
        EXPECT_EQ(summary.lines, 6002u);  // the header, 6000 points, one name of two lines
        EXPECT_EQ(summary.failedLines, 12u);
        // Of the 6000 points, the 12 that failed are not converted, leaving 5988.
        EXPECT_EQ(summary.points, 5988u);
        // Point i is on line i + 2 up to the point with two lines, then on i + 3. Of the
        // reason for a field that is no number, its start will do.
        const std::string kNoNumber = ": Feld 2 \u201Ex\u201C";
        std::string expected;
        for (int k = 0; k < 6; ++k) {
            const int line = k * 1000 + 10 + (k == 0 ? 2 : 3);
            expected += "korvan-convert: " + input + ", Zeile " + std::to_string(line) +
                        ": unbekannte Entit\u00E4t \u201E&uuml;\u201C (ohne DTD gelten nur &amp; "
                        "&lt; &gt; &quot; &apos; und Zeichennummern wie &#252;)\n";
            expected += "korvan-convert: " + input + ", Zeile " + std::to_string(line + 1) +
                        kNoNumber + "\n";
        }
        std::string got;
        const std::string messages = Testing::ReadBytes(err);
        // Each message line is cut right after kNoNumber, since only the start of that reason is
        // compared; the entity messages are compared whole.
        for (std::size_t at = 0; at < messages.size();) {
            // A last line without '\n' is taken up to the end of the text.
            const std::size_t end = std::min(messages.find('\n', at), messages.size());
            std::string line = messages.substr(at, end - at);
            if (const std::size_t field = line.find(kNoNumber); field != std::string::npos)
                line.resize(field + kNoNumber.size());
            got += line + '\n';
            at = end + 1;
        }
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace Convert
