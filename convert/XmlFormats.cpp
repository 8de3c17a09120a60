#include "XmlFormats.hpp"

#include <array>

namespace Convert {

namespace {

// A child element of a point on a line of its own; none for an empty text.
void AppendTextElement(std::string& out, std::string_view tag, std::string_view text) {
    if (text.empty()) return;
    out += "    <";
    out += tag;
    out += '>';
    AppendXmlText(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

// The length of the UTF-8 sequence at the start of `text`, and its character; 0 for bytes
// that are no UTF-8 there (cut, overlong, a surrogate, past U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, char32_t& ch) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    if (first < 0x80) {
        ch = first;
        return 1;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        ch = first & 0x1Fu;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        ch = first & 0x0Fu;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        ch = first & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        ch = (ch << 6) | (byte(i) & 0x3Fu);
    }
    constexpr std::array<char32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};
    if (ch < kLeast[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string_view XmlStart(Format format) {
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
        if (static_cast<unsigned char>(ch) >= 0x80) {
            char32_t character = 0;
            const std::size_t length = DecodeUtf8(utf8, character);
            if (length == 0) {
                out += kReplacement;  // for each byte that is no UTF-8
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
        out += point.longitude;
        out += ',';
        out += point.latitude;
        out += ',';
        out += point.height;
        out += "</coordinates></Point>\n  </Placemark>\n";
        return;
    }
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
