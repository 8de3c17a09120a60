/*
 * Builds GPX 1.1 and KML text: XmlStart and XmlEnd give each format's fixed head and tail, and
 * AppendXmlPoint writes one waypoint or placemark between them, passing names and remarks through
 * AppendXmlText. AppendXmlText also escapes the cell texts of the xlsx writer.
 */
#include "XmlFormats.hpp"

#include "Dialect.hpp"

namespace Convert {

namespace {

// A child element of a point on a line of its own; none for an empty text.
void AppendTextElement(std::string& out, std::string_view tag, std::string_view text) {
    // An empty name or remark leaves out its element entirely rather than writing an empty one.
    if (text.empty()) return;
    out += "    <";
    out += tag;
    out += '>';
    AppendXmlText(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

}  // namespace

std::string_view XmlStart(Format format) {
    // Every format other than Kml gets the GPX head.
    if (format == Format::Kml) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
               "<Document>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"korvan-convert\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
}

std::string_view XmlEnd(Format format) {
    return format == Format::Kml ? "</Document>\n</kml>\n" : "</gpx>\n";
}

void AppendXmlText(std::string& out, std::string_view utf8) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    while (!utf8.empty()) {
        const char ch = utf8.front();
        // Bytes from 0x80 upward begin multi-byte sequences, which DecodeUtf8 decodes whole so
        // that they are copied unchanged; a length of 0 marks a byte that begins no valid
        // sequence.
        if (static_cast<unsigned char>(ch) >= 0x80) {
            char32_t character = 0;
            const std::size_t length = DecodeUtf8(utf8, character);
            if (length == 0) {
                out += kReplacement;  // for each byte that is no UTF-8
                // Only that one byte is skipped, so two stray bytes in a row give two replacement
                // characters, and decoding resumes at the next byte.
                utf8.remove_prefix(1);
                continue;
            }
            // U+FFFE and U+FFFF are no characters of XML.
            out +=
                character >= 0xFFFE && character <= 0xFFFF ? kReplacement : utf8.substr(0, length);
            utf8.remove_prefix(length);
            continue;
        }
        utf8.remove_prefix(1);
        // Both quote kinds become entities, so the text may stand in attribute values as well as
        // in element content; "a<b" comes out as "a&lt;b".
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\r':
                out += "&#13;";  // a reader turns a CR itself into a line feed
                break;
            default:
                // ch is below 0x80 here, so this keeps printable ASCII, tab and LF and replaces
                // the other control characters, which XML 1.0 does not allow.
                if (ch >= 0x20 || ch == '\t' || ch == '\n') {
                    out += ch;
                } else {
                    out += kReplacement;
                }
        }
    }
}

void AppendXmlPoint(std::string& out, Format format, const XmlPoint& point) {
    if (format == Format::Kml) {
        out += "  <Placemark>\n";
        AppendTextElement(out, "name", point.name);
        AppendTextElement(out, "description", point.remark);
        out += "    <Point><coordinates>";
        // KML lists longitude first, then latitude and height, separated by commas with no spaces.
        out += point.longitude;
        out += ',';
        out += point.latitude;
        out += ',';
        out += point.height;
        out += "</coordinates></Point>\n  </Placemark>\n";
        return;
    }
    // GPX puts latitude and longitude in attributes and the height in ele.
    out += "  <wpt lat=\"";
    out += point.latitude;
    out += "\" lon=\"";
    out += point.longitude;
    out += "\">\n    <ele>";
    out += point.height;
    out += "</ele>\n";
    // GPX 1.1 keeps the order ele, name, desc.
    AppendTextElement(out, "name", point.name);
    AppendTextElement(out, "desc", point.remark);
    out += "  </wpt>\n";
}

}  // namespace Convert
