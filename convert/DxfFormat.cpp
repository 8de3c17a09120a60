#include "DxfFormat.hpp"

#include <array>
#include <charconv>

#include "Dialect.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

// Lines end in CR LF, as AutoCAD writes them; every reader takes them.
constexpr std::string_view kLineEnd = "\r\n";
// Release 12 holds no longer strings, and no longer names of layers.
constexpr std::size_t kLongestText = 255;
constexpr std::size_t kLongestLayer = 31;
// A circle with a cross ($PDMODE 32 + 2), half the text size wide.
constexpr int kPointStyle = 34;

// A group code right-aligned in three places ("  0", " 10"), as AutoCAD writes it.
void AppendCode(std::string& out, int code) {
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), code).ptr;
    const auto length = static_cast<std::size_t>(end - digits.data());
    if (length < 3) out.append(3 - length, ' ');
    out.append(digits.data(), length);
    out += kLineEnd;
}

void AppendGroup(std::string& out, int code, std::string_view value) {
    AppendCode(out, code);
    out += value;
    out += kLineEnd;
}

// The shortest decimal text that reads back to the same double, in fixed notation with a point
// ("5000000.0", not "5e+06"), the form every reader takes for a real.
void AppendReal(std::string& out, int code, double value) {
    AppendCode(out, code);
    // Shortest fixed texts of finite doubles run to 309 integer or 326 fraction places.
    std::array<char, 400> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(),
                                      value + 0.0,  // no "-0"
                                      std::chars_format::fixed);
    const std::string_view text(digits.data(),
                                static_cast<std::size_t>(result.ptr - digits.data()));
    out += text;
    if (text.find('.') == std::string_view::npos) out += ".0";
    out += kLineEnd;
}

void AppendInteger(std::string& out, int code, int value) {
    AppendCode(out, code);
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    out += kLineEnd;
}

// A character as "\U+XXXX" (a UTF-16 unit) into `at`; returns the end.
char* WriteHex4(char* at, char32_t unit) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (const char ch : std::string_view("\\U+")) *at++ = ch;
    for (int shift = 12; shift >= 0; shift -= 4) *at++ = kDigits[(unit >> shift) & 0xF];
    return at;
}

// Letters a code may consist of: ASCII and the Latin letters of Windows-1252 and beyond.
bool IsLetter(char32_t ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
           (ch >= 0xC0 && ch <= 0x24F && ch != 0xD7 && ch != 0xF7);
}

// A letter of a code as Release 12 names layers: capitals, digits, "$", "-" and "_".
void AppendLayerLetter(std::string& out, char32_t ch) {
    switch (ch) {
        case U'\u00C4':
        case U'\u00E4':
            out += "AE";
            return;
        case U'\u00D6':
        case U'\u00F6':
            out += "OE";
            return;
        case U'\u00DC':
        case U'\u00FC':
            out += "UE";
            return;
        case U'\u00DF':
        case U'\u1E9E':
            out += "SS";
            return;
        default:
            break;
    }
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    out += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch) : '_';
}

}  // namespace

std::string DxfStart(const DxfOptions& options) {
    std::string out;
    AppendGroup(out, 0, "SECTION");
    AppendGroup(out, 2, "HEADER");
    AppendGroup(out, 9, "$ACADVER");
    AppendGroup(out, 1, "AC1009");
    AppendGroup(out, 9, "$DWGCODEPAGE");
    AppendGroup(out, 3, "ANSI_1252");
    AppendGroup(out, 9, "$TEXTSIZE");
    AppendReal(out, 40, options.textSize);
    AppendGroup(out, 9, "$PDMODE");
    AppendInteger(out, 70, kPointStyle);
    AppendGroup(out, 9, "$PDSIZE");
    AppendReal(out, 40, options.textSize / 2);
    AppendGroup(out, 0, "ENDSEC");
    AppendGroup(out, 0, "SECTION");
    AppendGroup(out, 2, "ENTITIES");
    return out;
}

std::string_view DxfEnd() {
    return "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

std::string DxfLayerOf(std::string_view utf8Name) {
    std::string layer;
    std::string_view rest = TextRules::TrimBlanks(utf8Name);
    while (!rest.empty()) {
        char32_t ch = 0;
        const std::size_t length = DecodeUtf8(rest, ch);
        if (length == 0 || !IsLetter(ch)) break;
        const std::size_t before = layer.size();
        AppendLayerLetter(layer, ch);
        if (layer.size() > kLongestLayer) {
            layer.resize(before);  // "AE" does not fit half
            break;
        }
        rest.remove_prefix(length);
    }
    return layer.empty() ? std::string("0") : layer;
}

void AppendDxfText(std::string& out, std::string_view utf8) {
    std::size_t room = kLongestText;
    char32_t previous = 0;
    while (!utf8.empty()) {
        char32_t ch = 0;
        std::size_t length = DecodeUtf8(utf8, ch);
        // What the character becomes: at most two "\U+XXXX".
        std::array<char, 16> piece{};
        char* end = piece.data();
        const auto put = [&end](std::string_view text) {
            for (const char c : text) *end++ = c;
        };
        if (length == 0) {
            length = 1;
            ch = 0xFFFD;
            put("?");
        } else if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
            put(" ");
        } else if (ch == '^') {
            put("^ ");
        } else if (ch == '%' && (previous == '%' || utf8.substr(1, 1) == "%")) {
            put("%%%");
        } else if (ch == '\\' && (utf8.substr(1, 2) == "U+" || utf8.substr(1, 2) == "M+")) {
            end = WriteHex4(end, ch);
        } else if (const auto byte = InWindows1252(ch)) {
            *end++ = *byte;
        } else if (ch > 0xFFFF) {
            const char32_t offset = ch - 0x10000;
            end = WriteHex4(end, 0xD800 + (offset >> 10));
            end = WriteHex4(end, 0xDC00 + (offset & 0x3FF));
        } else {
            end = WriteHex4(end, ch);
        }
        const auto size = static_cast<std::size_t>(end - piece.data());
        if (size > room) break;
        out.append(piece.data(), size);
        room -= size;
        previous = ch;
        utf8.remove_prefix(length);
    }
}

void AppendDxfPoint(std::string& out, const DxfOptions& options, std::string_view name,
                    const Core::Point& values, std::string_view heightText) {
    const std::string layer = options.layersByCode ? DxfLayerOf(name) : std::string("0");
    const double size = options.textSize;
    const auto text = [&](double x, double y, std::string_view content) {
        AppendGroup(out, 0, "TEXT");
        AppendGroup(out, 8, layer);
        AppendReal(out, 10, x);
        AppendReal(out, 20, y);
        AppendReal(out, 30, values[2]);
        AppendReal(out, 40, size);
        AppendCode(out, 1);
        AppendDxfText(out, content);
        out += kLineEnd;
    };
    AppendGroup(out, 0, "POINT");
    AppendGroup(out, 8, layer);
    AppendReal(out, 10, values[0]);
    AppendReal(out, 20, values[1]);
    AppendReal(out, 30, values[2]);
    // The name's baseline half the text size above the point, the height's top as far below.
    const double x = values[0] + size / 2;
    name = TextRules::TrimBlanks(name);
    if (!name.empty()) text(x, values[1] + size / 2, name);
    if (options.heightText) text(x, values[1] - size * 1.5, heightText);
}

}  // namespace Convert
