/*
 * Works out how a point file is written from a sample of its start: the encoding (UTF-8 or
 * Windows-1252), a byte-order mark, CRLF line ends, the field separator and a decimal comma.
 * DetectDialect tries each candidate separator on the sample lines through ReadsAsPoint, which
 * splits a line and parses its three value fields with ReadValue. The same parsing, through
 * HoldsValue, decides whether a first line is a header in ReadHeader. Alongside this, the file
 * recodes text between the two encodings, checks UTF-8 validity across the pieces of a stream with
 * Utf8Check, and names binary or UTF-16/32 input that cannot be read.
 */
#include "Dialect.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LineFormat.hpp"
#include "geodesy/RuntimeError.hpp"
#include "settings/AngleText.hpp"
#include "settings/NumberText.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

// Lines looked at to find the separator and the decimal mark.
constexpr int kSampleLines = 50;

// The characters of 0x80 to 0x9F in Windows-1252 (0 where the code page has none); from 0xA0
// on, a byte is the character of the same number.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Picks the byte count from the code point's range. For example, U+00E4 gives 0xC0|(0xE4>>6)=0xC3,
// then 0x80|(0xE4&0x3F)=0xA4.
void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Only 0x80–0x9F need the table; every other byte already equals its code point. For example, byte
// 0x80 gives U+20AC.
char32_t FromWindows1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t ch = kHighControls[byte - 0x80];
        return ch == 0 ? byte : ch;  // undefined bytes stay the C1 control of their number
    }
    return byte;
}

}  // namespace

// Reverses the table by a linear search, where index i stands for byte 0x80+i. U+2013 sits at
// index 22, so it gives 0x96. Code points 0x80–0x9F fall through every test and give nullopt.
std::optional<char> InWindows1252(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(ch);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == ch) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// Returns the number of bytes of the first character, or 0 for a bad lead byte, a sequence cut
// short, a wrong continuation byte, an overlong form, a surrogate or a value above U+10FFFF.
// `text` must not be empty, since its first byte is read before any size test.
std::size_t DecodeUtf8(std::string_view text, char32_t& ch) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    char32_t min = 0;
    if (first < 0x80) {
        ch = first;
        return 1;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2, ch = first & 0x1F, min = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, ch = first & 0x0F, min = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, ch = first & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // The size test comes before the loop, so continuation bytes beyond the text are never read.
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        ch = (ch << 6) | (byte(i) & 0x3F);
    }
    // `min` rejects overlong forms. For example, C0 80 decodes to 0, which is below 0x80.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    return length;
}

namespace {

// Any character the code page lacks becomes '?'.
char ToWindows1252(char32_t ch) {
    return InWindows1252(ch).value_or('?');
}

// The length of the UTF-8 at the start of `text`; `invalid` is set when what follows it is no
// UTF-8, rather than a character cut by the end of the text.
std::size_t Utf8Length(std::string_view text, bool& invalid) {
    invalid = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII eight bytes at a time: most of a point file.
        while (i + 8 <= text.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + i, sizeof word);
            // The mask tests the high bit of all eight bytes at once. Any set bit leaves the fast
            // loop for the per-character decoder.
            if ((word & 0x8080808080808080u) != 0) break;
            i += 8;
        }
        if (i == text.size()) break;
        char32_t ch = 0;
        const std::size_t length = DecodeUtf8(text.substr(i), ch);
        if (length == 0) {
            const auto first = static_cast<unsigned char>(text[i]);
            const std::size_t wanted = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
            // A failure counts as a cut character only when a lead byte (0xC0 or above) has fewer
            // bytes left than it announces. For example, E2 82 at the end wants 3 and has 2, so it
            // is not invalid. A stray 0x80, or a bad continuation with enough bytes left, is
            // invalid.
            invalid = !(first >= 0xC0 && text.size() - i < wanted);
            return i;
        }
        i += length;
    }
    return i;
}

// Whether `text` is UTF-8 throughout; a sequence cut by the end of the text counts as UTF-8,
// since the sample may end inside a character.
bool IsUtf8(std::string_view text) {
    bool invalid = false;
    // Only the flag matters here; the length is dropped.
    static_cast<void>(Utf8Length(text, invalid));
    return !invalid;
}

// The first lines of the sample that are neither blank nor comments, without their ends.
std::vector<std::string_view> SampleLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // At most kSampleLines kept lines are gathered; blank and comment lines do not count toward
    // that limit.
    while (!text.empty() && static_cast<int>(lines.size()) < kSampleLines) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;  // a cut line tells nothing sure
        const std::string_view line = StripLineEnd(text.substr(0, end));
        if (!IsBlankOrComment(line)) lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    // A last line without '\n' is used only when no complete line was kept, as with a one-line
    // file.
    if (lines.empty() && !text.empty() && !IsBlankOrComment(StripLineEnd(text)))
        lines.push_back(StripLineEnd(text));
    return lines;
}

// Whether the line reads as a point under `separator`; `commas` is set when one of its value
// fields holds a comma.
bool ReadsAsPoint(std::string_view line, char separator, const std::array<ValueKind, 3>& kinds,
                  Encoding encoding, bool& commas) {
    // The three values start at FirstValueField(count), and each must parse under its kind.
    std::vector<std::string_view> fields;
    std::string storage;
    SplitFields(line, separator, fields, storage);
    if (fields.size() < 3) return false;
    const std::size_t first = FirstValueField(fields.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!HoldsValue(fields[first + i], kinds[i], ReadsDecimalComma(separator), encoding))
            return false;
    }
    // `commas` is set only after all three values parsed, and it is never cleared. Over many calls
    // it records whether any accepted line had a comma in a value.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (fields[first + i].find(',') != std::string_view::npos) commas = true;
    }
    return true;
}

// The number of fields of the line under `separator`.
std::size_t FieldCount(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::string storage;
    SplitFields(line, separator, fields, storage);
    return fields.size();
}

}  // namespace

std::optional<char> SeparatorNamed(std::string_view name) {
    // A separator is accepted as its character or as its name.
    if (name == ";" || name == ",") return name[0];
    if (name == "tab" || name == "\t") return '\t';
    if (name == "blank" || name == " ") return ' ';
    return std::nullopt;
}

std::array<ValueKind, 3> ValueKinds(Core::System system) {
    // Geographic input holds latitude and longitude as angles, then a number; every other system
    // holds three numbers.
    if (system == Core::System::Geographic)
        return {ValueKind::Latitude, ValueKind::Longitude, ValueKind::Number};
    return {ValueKind::Number, ValueKind::Number, ValueKind::Number};
}

double ReadValue(std::string_view field, ValueKind kind, bool decimalComma, Encoding encoding) {
    std::string copy;
    // The field is copied only when it must change. Angle fields with high Windows-1252 bytes are
    // recoded to UTF-8, and with a decimal comma any comma becomes a dot, so "5,25" reads as 5.25.
    // Parse errors are thrown, not returned.
    const bool recode = encoding == Encoding::Windows1252 && kind != ValueKind::Number &&
                        std::any_of(field.begin(), field.end(),
                                    [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
    if (recode) {
        // The angle reader knows its marks (°, ′, ″) in UTF-8.
        AppendRecoded(copy, field, Encoding::Windows1252, Encoding::Utf8);
    } else if (decimalComma && field.find(',') != std::string_view::npos) {
        copy.assign(field);
    }
    if (!copy.empty()) {
        if (decimalComma) std::replace(copy.begin(), copy.end(), ',', '.');
        field = copy;
    }
    switch (kind) {
        case ValueKind::Latitude:
            return TextRules::AngleTextToDegrees(field, TextRules::AngleAxis::Latitude);
        case ValueKind::Longitude:
            return TextRules::AngleTextToDegrees(field, TextRules::AngleAxis::Longitude);
        case ValueKind::Number:
            break;
    }
    return TextRules::StrictTextToNumber(field);
}

bool HoldsValue(std::string_view field, ValueKind kind, bool decimalComma, Encoding encoding) {
    try {
        static_cast<void>(ReadValue(field, kind, decimalComma, encoding));
        return true;
    } catch (const Geodesy::RuntimeError& error) {
        // A number beyond the double range is still a number, not a word of a header.
        return error.Number() == static_cast<int>(Geodesy::ErrorNumber::Overflow);
    }
}

// `cut_` keeps the incomplete last character of the previous piece. Up to 4−cut bytes of the new
// piece are appended and the joined bytes are checked together.
bool Utf8Check::Add(std::string_view piece) {
    bool invalid = false;
    if (!cut_.empty()) {
        const std::size_t cut = cut_.size();
        cut_.append(piece.substr(0, 4 - cut));
        const std::size_t length = Utf8Length(cut_, invalid);
        if (invalid) return false;
        if (length == 0) return true;  // still cut: the piece was shorter than the character
        // `length` counts the valid bytes of the joined buffer, so the piece skips what was
        // already checked. For example, cut_ "E2 82" plus piece "AC ;" gives length 4, and 4−2 = 2
        // bytes are removed from the piece.
        piece.remove_prefix(length - cut);
        cut_.clear();
    }
    const std::size_t length = Utf8Length(piece, invalid);
    if (invalid) return false;
    // Keeps the cut tail for the next piece; it holds at most 3 bytes.
    cut_.assign(piece.substr(length));
    return true;
}

std::optional<std::string> NonTextKind(std::string_view start) {
    struct Signature {
        std::string_view bytes;
        const char* kind;
    };
    using namespace std::string_view_literals;
    static constexpr std::array<Signature, 13> kSignatures{{
        {"PK\x03\x04"sv, "ein ZIP-Archiv (etwa eine Excel-Arbeitsmappe .xlsx)"},
        {"PK\x05\x06"sv, "ein leeres ZIP-Archiv"},
        {"%PDF"sv, "ein PDF-Dokument"},
        {"\x89PNG"sv, "ein PNG-Bild"},
        {"\xFF\xD8\xFF"sv, "ein JPEG-Bild"},
        {"GIF8"sv, "ein GIF-Bild"},
        {"II*\0"sv, "ein TIFF-Bild (etwa ein Gitter als GeoTIFF)"},
        {"MM\0*"sv, "ein TIFF-Bild (etwa ein Gitter als GeoTIFF)"},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "eine Office-Datei (etwa Excel .xls)"},
        {"\x1F\x8B"sv, "ein gzip-Archiv"},
        {"7z\xBC\xAF\x27\x1C"sv, "ein 7-Zip-Archiv"},
        {"Rar!"sv, "ein RAR-Archiv"},
        {"NUM_OREC"sv, "ein NTv2-Gitter"},
    }};
    // The signatures are tested before the search for a NUL byte, since the TIFF signatures
    // contain NULs and would otherwise be named a plain binary file.
    for (const Signature& signature : kSignatures) {
        if (start.starts_with(signature.bytes)) return signature.kind;
    }
    if (start.find('\0') != std::string_view::npos) return "eine Bin\u00E4rdatei (mit Nullbytes)";
    return std::nullopt;
}

// Tells whether the sample is enough to decide the dialect. The answer is true once a second
// complete content line exists, or once the first reads as a point under any candidate; it is
// false if the sample ends first. Only the first content line is parsed, and only as UTF-8.
bool SampleSuffices(std::string_view start, Core::System from) {
    const std::array<ValueKind, 3> kinds = ValueKinds(from);
    constexpr std::array<char, 4> kCandidates{';', '\t', ',', ' '};
    int lines = 0;
    for (;;) {
        const std::size_t end = start.find('\n');
        if (end == std::string_view::npos) return false;
        const std::string_view line = StripLineEnd(start.substr(0, end));
        start.remove_prefix(end + 1);
        if (IsBlankOrComment(line)) continue;
        if (++lines >= 2) return true;
        bool commas = false;
        for (char candidate : kCandidates) {
            if (ReadsAsPoint(line, candidate, kinds, Encoding::Utf8, commas)) return true;
        }
    }
}

std::optional<std::string> UnreadableEncoding(std::string_view start) {
    const auto starts = [&](std::string_view bytes) { return start.starts_with(bytes); };
    using namespace std::string_view_literals;
    // The UTF-32LE mark FF FE 00 00 is tested before UTF-16LE's FF FE, which it begins with.
    if (starts("\xFF\xFE\0\0"sv) || starts("\0\0\xFE\xFF"sv)) return "UTF-32";
    if (starts("\xFF\xFE"sv)) return "UTF-16LE";
    if (starts("\xFE\xFF"sv)) return "UTF-16BE";
    // Without a byte-order mark: text of UTF-16 has every other byte zero.
    if (start.size() >= 4) {
        // For example, "A\0B\0" has a nonzero first byte and zeros at positions 1 and 3, so it
        // reads as UTF-16LE.
        if (start[0] != '\0' && start[1] == '\0' && start[3] == '\0') return "UTF-16LE";
        if (start[0] == '\0' && start[1] != '\0' && start[2] == '\0') return "UTF-16BE";
    }
    return std::nullopt;
}

Dialect DetectDialect(std::string_view start, std::optional<char> separator, Core::System from) {
    Dialect dialect;
    // The mark is removed before the UTF-8 test and the sampling, so it never enters the first
    // field.
    if (start.starts_with(TextRules::Utf8ByteOrderMark)) {
        dialect.byteOrderMark = true;
        start.remove_prefix(TextRules::Utf8ByteOrderMark.size());
    }
    dialect.encoding =
        dialect.byteOrderMark || IsUtf8(start) ? Encoding::Utf8 : Encoding::Windows1252;
    const std::size_t firstEnd = start.find('\n');
    // Line ends are judged by the first line alone.
    dialect.crlf =
        firstEnd != std::string_view::npos && firstEnd > 0 && start[firstEnd - 1] == '\r';

    const std::vector<std::string_view> lines = SampleLines(start);
    const std::array<ValueKind, 3> kinds = ValueKinds(from);
    constexpr std::array<char, 4> kCandidates{';', '\t', ',', ' '};
    int bestCount = 0;
    bool bestCommas = false;
    // The space stays in place when no candidate reads any line.
    dialect.separator = separator.value_or(' ');
    for (char candidate : kCandidates) {
        // A given separator restricts the loop to that one candidate. If it is none of the four,
        // no candidate runs and the given one is kept.
        if (separator && *separator != candidate) continue;
        int count = 0;
        bool commas = false;
        for (std::string_view line : lines)
            count += ReadsAsPoint(line, candidate, kinds, dialect.encoding, commas);
        // The strict comparison means a tie keeps the earlier candidate in the order ';', tab,
        // ',', space.
        if (count > bestCount) {
            dialect.separator = candidate;
            bestCount = count;
            bestCommas = commas;
        }
    }
    if (bestCount == 0 && !separator && !lines.empty()) {
        // No point read (a header alone, or only faulty lines): the separator that gives the
        // first line the most fields, so that its faults are told field by field.
        std::size_t most = 0;
        for (char candidate : kCandidates) {
            const std::size_t count = FieldCount(lines.front(), candidate);
            if (count > most) {
                dialect.separator = candidate;
                most = count;
            }
        }
    }
    if (bestCount == 0 && !lines.empty()) {
        // No line read as a point (its columns may stand elsewhere): any number with a comma.
        for (std::string_view line : lines) {
            std::vector<std::string_view> fields;
            std::string storage;
            // This uses the separator already chosen, and it treats a field as a number with a
            // decimal comma.
            SplitFields(line, dialect.separator, fields, storage);
            for (std::string_view field : fields) {
                if (field.find(',') != std::string_view::npos &&
                    HoldsValue(field, ValueKind::Number, true))
                    bestCommas = true;
            }
        }
    }
    // A decimal comma is assumed only when commas were seen in values and ReadsDecimalComma
    // accepts the chosen separator.
    dialect.decimalComma = bestCommas && ReadsDecimalComma(dialect.separator);
    return dialect;
}

bool SwallowsPoints(std::string_view text, const Dialect& dialect, Core::System from) {
    const std::array<ValueKind, 3> kinds = ValueKinds(from);
    for (;;) {
        const std::size_t end = text.find('\n');
        bool commas = false;
        // When no '\n' is left, substr takes the rest, so the last line is tested before the loop
        // ends.
        if (ReadsAsPoint(StripLineEnd(text.substr(0, end)), dialect.separator, kinds,
                         dialect.encoding, commas))
            return true;
        if (end == std::string_view::npos) return false;
        text.remove_prefix(end + 1);
    }
}

HeaderReading ReadHeader(std::string_view start, const Dialect& dialect, Core::System from) {
    HeaderReading header;
    std::uint64_t number = 1;
    std::string_view line;
    for (std::string_view rest = start; !rest.empty();) {
        // A record, since a quoted name may hold line ends.
        const std::size_t end = RecordEnd(rest, dialect.separator);
        line = StripLineEnd(rest.substr(0, end));
        if (!IsBlankOrComment(line)) break;
        // The line is cleared so that a text holding only blank lines and comments yields no
        // header.
        line = {};
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
        ++number;
    }
    bool commas = false;
    // A first record that reads as a point, or no record at all, means the file has no header.
    if (line.empty() ||
        ReadsAsPoint(line, dialect.separator, ValueKinds(from), dialect.encoding, commas))
        return header;
    std::vector<std::string_view> fields;
    std::string storage;
    SplitFields(line, dialect.separator, fields, storage);
    std::vector<std::string> names;
    for (std::string_view field : fields) {
        // The names are recoded to UTF-8 before ReadColumnNames and before they go into warnings.
        AppendRecoded(names.emplace_back(), field, dialect.encoding, Encoding::Utf8);
    }
    NamedColumns named = ReadColumnNames(names, from);
    // A single field with a letter is passed on as a heading, with a warning, and is not matched
    // against column names.
    if (names.size() == 1 && HoldsLetter(names[0])) {
        header.fields = 1;
        header.warning = "Zeile " + std::to_string(number) + " \u201E" + names[0] +
                         "\u201C hat nur ein Feld und wird als \u00DCberschrift unver\u00E4ndert "
                         "\u00FCbernommen";
        return header;
    }
    // `fields` is set only when the line holds a letter. Columns are taken only when
    // ReadColumnNames recognised at least one name.
    if (HoldsLetter(line)) header.fields = names.size();
    if (!named.anyKnown) return header;
    header.columns = named.columns;
    header.warning = std::move(named.unclear);
    return header;
}

void AppendRecoded(std::string& out, std::string_view text, Encoding from, Encoding to) {
    // Only the copy from Windows-1252 to Windows-1252 is verbatim. UTF-8 input is decoded even
    // when it goes to UTF-8, so a byte that is not valid UTF-8 is read as Windows-1252; a stray E4
    // becomes C3 A4.
    if (from == to && from == Encoding::Windows1252) {
        out.append(text);
        return;
    }
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte < 0x80) {
            out += text[0];
            text.remove_prefix(1);
            continue;
        }
        char32_t ch = 0;
        std::size_t length = from == Encoding::Utf8 ? DecodeUtf8(text, ch) : 0;
        if (length == 0) {
            ch = FromWindows1252(byte);
            length = 1;
        }
        if (to == Encoding::Utf8) {
            AppendUtf8(out, ch);
        } else {
            out += ToWindows1252(ch);
        }
        text.remove_prefix(length);
    }
}

}  // namespace Convert
