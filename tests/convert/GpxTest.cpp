#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "convert/GpxReader.hpp"
#include "convert/XmlFormats.hpp"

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

TEST(GpxInput, PointsOfWaypointsRoutesAndTracksBecomeLines) {
    GpxReader reader;
    std::string lines;
    // In two pieces, the cut inside a tag, as chunks of a file arrive.
    const std::size_t cut = kReceiverFile.find("lon=\"10.0\"") + 3;
    EXPECT_FALSE(reader.Read(kReceiverFile.substr(0, cut), false, lines).has_value());
    EXPECT_FALSE(reader.Read(kReceiverFile.substr(cut), true, lines).has_value());
    EXPECT_EQ(lines,
              "\"Kirche & Turm; \"\"Nord\"\"\";54.0721596;9.9778816;65.78\n"
              "M\xC3\xBChle;53.5;10.0;0\n"
              ";53.6;10.1;12.5\n");
}

TEST(GpxInput, BrokenXmlIsNamedWithItsLine) {
    GpxReader reader;
    std::string lines;
    const auto failure = reader.Read("<gpx>\n<wpt lat=\"1\" lon=\"2\">\n</gpx>\n", true, lines);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->rfind("kein lesbares GPX: Zeile 3: ", 0), 0u) << *failure;
    EXPECT_TRUE(LooksLikeXml("\xEF\xBB\xBF  \n<?xml version=\"1.0\"?>"));
    EXPECT_TRUE(LooksLikeXml("<gpx version=\"1.1\">"));
    EXPECT_FALSE(LooksLikeXml("P1 1 2 3\n"));
}

TEST(XmlOutput, WaypointsAndPlacemarksWithEscapedNames) {
    std::string gpx;
    AppendXmlPoint(
        gpx, Format::Gpx,
        {"P1 <Nord> & \"S\xC3\xBC\x64\"\x01", "Turm", "54.0721596162", "9.9778817089", "65.773"});
    EXPECT_EQ(gpx,
              "  <wpt lat=\"54.0721596162\" lon=\"9.9778817089\">\n"
              "    <ele>65.773</ele>\n"
              "    <name>P1 &lt;Nord&gt; &amp; &quot;S\xC3\xBC\x64&quot;</name>\n"
              "    <desc>Turm</desc>\n"
              "  </wpt>\n");
    std::string kml;
    AppendXmlPoint(kml, Format::Kml, {"P1", "", "54.0721596162", "9.9778817089", "65.773"});
    EXPECT_EQ(kml,
              "  <Placemark>\n"
              "    <name>P1</name>\n"
              "    <Point><coordinates>9.9778817089,54.0721596162,65.773</coordinates></Point>\n"
              "  </Placemark>\n");
}

}  // namespace
}  // namespace Convert
