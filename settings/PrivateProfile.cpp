#include "PrivateProfile.hpp"

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/PlainText.hpp"
#include "settings/ReplacementFile.hpp"

namespace Settings {

namespace {

// One line of the file as offsets into the whole text: [begin, contentEnd) is the line
// without its line end, [contentEnd, end) the line end ("\r\n", "\n", or at the end of the
// text a lone "\r" or nothing).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

// A text of the old Macintosh, whose lines end in a CR alone: no LF anywhere, and a CR with
// more text after it. A lone CR at the very end is the CR LF of a text that lost its last LF.
bool EndsLinesWithCr(std::string_view text) {
    const std::size_t cr = text.find('\r');
    return text.find('\n') == std::string_view::npos && cr != std::string_view::npos &&
           cr + 1 < text.size();
}

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    const char terminator = EndsLinesWithCr(text) ? '\r' : '\n';
    std::size_t pos =
        text.starts_with(TextRules::Utf8ByteOrderMark) ? TextRules::Utf8ByteOrderMark.size() : 0;
    while (pos < text.size()) {
        const std::size_t newline = text.find(terminator, pos);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        std::size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
        // A CR belongs to the line end, also a last one that no LF follows.
        if (contentEnd > pos && text[contentEnd - 1] == '\r') --contentEnd;
        lines.push_back({pos, contentEnd, end});
        pos = end;
    }
    return lines;
}

// Where a section and a key stand in the text.
struct Location {
    std::optional<std::size_t> sectionLine;  // header of the first matching section
    std::size_t lastLineOfSection = 0;       // its last non-blank line (the header at least)
    bool keyFound = false;
    std::size_t valueBegin = 0;  // offsets of the trimmed value text of the first matching key
    std::size_t valueEnd = 0;
};

Location Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    section = TextRules::TrimBlanks(section);
    key = TextRules::TrimBlanks(key);
    Location where;
    bool inMatchingSection = false;
    bool inFirstMatchingSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view raw =
            text.substr(lines[i].begin, lines[i].contentEnd - lines[i].begin);
        const std::string_view content = TextRules::TrimBlanks(raw);
        if (content.empty()) continue;
        if (content.front() == '[') {
            const std::size_t close = content.find(']');
            if (close != std::string_view::npos) {
                inMatchingSection = TextRules::EqualIgnoringAsciiCase(
                    TextRules::TrimBlanks(content.substr(1, close - 1)), section);
                inFirstMatchingSection = inMatchingSection && !where.sectionLine;
                if (inFirstMatchingSection) {
                    where.sectionLine = i;
                    where.lastLineOfSection = i;
                }
                continue;
            }
        }
        if (inFirstMatchingSection) where.lastLineOfSection = i;
        if (!inMatchingSection || where.keyFound || content.front() == ';') continue;
        const std::size_t equals = raw.find('=');
        if (equals == std::string_view::npos ||
            !TextRules::EqualIgnoringAsciiCase(TextRules::TrimBlanks(raw.substr(0, equals)), key)) {
            continue;
        }
        std::size_t begin = lines[i].begin + equals + 1;
        std::size_t end = lines[i].contentEnd;
        while (begin < end && TextRules::IsBlank(text[begin])) ++begin;
        while (end > begin && TextRules::IsBlank(text[end - 1])) --end;
        where.keyFound = true;
        where.valueBegin = begin;
        where.valueEnd = end;
    }
    return where;
}

// The line end of the text's first line, for lines that a write adds.
std::string_view LineEndOf(std::string_view text) {
    if (EndsLinesWithCr(text)) return "\r";
    const std::size_t newline = text.find('\n');
    // A text whose one line end is a lone final CR is a CR LF text that lost its last LF.
    if (newline == std::string_view::npos) return text.ends_with('\r') ? "\r\n" : "\n";
    return (newline > 0 && text[newline - 1] == '\r') ? "\r\n" : "\n";
}

std::string SaveFailureText(const std::string& path, std::string_view step, std::string_view why) {
    std::string reason = "Die Einstellungsdatei \"";
    reason += path;
    reason += "\" konnte nicht gespeichert werden (";
    reason += step;
    reason += "): ";
    reason += why;
    return reason;
}

void AppendUtf8(std::string& text, char32_t c) {
    const auto byte = [&text](char32_t bits) { text += static_cast<char>(bits); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

// UTF-16 after its byte-order mark as UTF-8 with the UTF-8 mark; nothing when a character is
// cut off or a surrogate has no partner.
std::optional<std::string> Utf16AsUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto unit = [bytes, bigEndian](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string text(TextRules::Utf8ByteOrderMark);
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= bytes.size()) return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        AppendUtf8(text, c);
    }
    return text;
}

}  // namespace

std::string WriteFailureReason(const std::string& path, std::string_view step, int error) {
    return SaveFailureText(path, step, FileErrorReason(error));
}

std::optional<std::string> DecodeProfileText(std::string_view bytes, std::string& reason) {
    // UTF-32's marks first: FF FE begins the little-endian one too.
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        reason = "UTF-32 wird nicht unterstützt";
        return std::nullopt;
    }
    const bool little = bytes.starts_with("\xFF\xFE");
    if (little || bytes.starts_with("\xFE\xFF")) {
        auto text = Utf16AsUtf8(bytes.substr(2), !little);
        if (!text) reason = "fehlerhaftes UTF-16";
        return text;
    }
    // "[\0G\0" or "\0[\0G": a NUL beside an ASCII character, which no 8-bit text has.
    if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
        reason = "UTF-16 ohne Byte-Order-Mark";
        return std::nullopt;
    }
    return std::string(bytes);
}

namespace {

std::optional<std::string> CheckNames(std::string_view section, std::string_view key,
                                      std::string_view value, const std::string& path) {
    const auto bad = [](std::string_view text, std::string_view forbidden) {
        return text.find_first_of(forbidden) != std::string_view::npos;
    };
    section = TextRules::TrimBlanks(section);
    key = TextRules::TrimBlanks(key);
    if (section.empty() || key.empty() || bad(section, "]\r\n") || bad(key, "=\r\n") ||
        key.front() == ';' || key.front() == '[' || bad(value, "\r\n")) {
        return "Die Einstellungsdatei \"" + path +
               "\" konnte nicht gespeichert werden: ungültiger Abschnitt, Schlüssel oder Wert";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view fileText, std::string_view section,
                                            std::string_view key) {
    const Location where = Locate(fileText, SplitLines(fileText), section, key);
    if (!where.keyFound) return std::nullopt;
    return std::string(fileText.substr(where.valueBegin, where.valueEnd - where.valueBegin));
}

std::string SetProfileValue(std::string_view fileText, std::string_view section,
                            std::string_view key, std::string_view value) {
    const std::vector<Line> lines = SplitLines(fileText);
    const Location where = Locate(fileText, lines, section, key);
    const std::string_view lineEnd = LineEndOf(fileText);
    std::string result;
    result.reserve(fileText.size() + section.size() + key.size() + value.size() + 8);
    if (where.keyFound) {
        result.append(fileText.substr(0, where.valueBegin));
        result.append(value);
        result.append(fileText.substr(where.valueEnd));
        return result;
    }
    const std::string keyLine = std::string(TextRules::TrimBlanks(key)) + "=" + std::string(value);
    // What ends a complete line: an LF, or in a text of CR line ends a CR.
    const char terminator = lineEnd.back();
    if (where.sectionLine) {
        const Line& last = lines[where.lastLineOfSection];
        result.append(fileText.substr(0, last.end));
        if (last.end == last.contentEnd || fileText[last.end - 1] != terminator) {
            // The section ends the file without a full line end: keep it that way. A lone CR
            // there gets its LF, so that the new line starts on a line of its own.
            result.append(last.end == last.contentEnd ? lineEnd : std::string_view("\n"));
            result.append(keyLine);
        } else {
            result.append(keyLine);
            result.append(lineEnd);
        }
        result.append(fileText.substr(last.end));
        return result;
    }
    result.append(fileText);
    if (!result.empty() && result.back() == '\r' && terminator == '\n') {
        result += '\n';
    } else if (!result.empty() && result.back() != terminator) {
        result.append(lineEnd);
    }
    result += '[';
    result.append(TextRules::TrimBlanks(section));
    result += ']';
    result.append(lineEnd);
    result.append(keyLine);
    result.append(lineEnd);
    return result;
}

std::optional<std::string> WriteProfileStrings(
    std::string_view section,
    std::span<const std::pair<std::string_view, std::string_view>> entries,
    const std::string& path) {
    if (path.empty()) return WriteFailureReason(path, "kein Pfad", ENOENT);
    for (const auto& [key, value] : entries) {
        if (auto invalid = CheckNames(section, key, value, path)) return invalid;
    }

    // Through a symbolic link the link's target is read and replaced.
    const std::string target = Platform::FinalTarget(path);
    std::string oldText;
    const int readError = Platform::ReadWholeFile(target, oldText);
    if (readError != 0 && readError != ENOENT) return WriteFailureReason(path, "Lesen", readError);
    if (readError == 0) {
        // A text that cannot be read is not overwritten with one that lacks its content. One
        // in UTF-16 is written back as UTF-8, which every version of the program reads.
        std::string why;
        std::optional<std::string> decoded = DecodeProfileText(oldText, why);
        if (!decoded) return SaveFailureText(path, "Lesen", why);
        oldText = std::move(*decoded);
    }
    // A file write-protected on purpose stays locked, although its folder would let the new
    // file be renamed over it.
    if (readError == 0 && !Platform::CanWriteFile(target)) {
        return WriteFailureReason(path, "schreibgeschützt", EACCES);
    }
    std::string newText = oldText;
    for (const auto& [key, value] : entries) {
        newText = SetProfileValue(newText, section, key, value);
    }

    // A writable file in a folder that takes no new file (an administrator's set-up) can only
    // be rewritten in place, which a crash half-way would leave incomplete.
    // (A file read but not writable has been refused above.)
    if (readError == 0 && !Platform::CanCreateFilesIn(Platform::ParentFolder(target))) {
        if (const auto failure = RewriteInPlace(target, newText)) {
            return WriteFailureReason(path, failure->step, failure->error);
        }
        return std::nullopt;
    }

    ReplacementFile file(target);
    if (file.Write(newText) && file.Commit()) return std::nullopt;
    return WriteFailureReason(path, file.Error()->step, file.Error()->error);
}

}  // namespace Settings
