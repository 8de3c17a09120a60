#include "PrivateProfile.hpp"

#include <cerrno>
#include <vector>

#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"
#include "settings/PlainText.hpp"
#include "settings/ReplacementFile.hpp"

namespace Dialog {

namespace {

// One line of the file as offsets into the whole text: [begin, contentEnd) is the line
// without its line end, [contentEnd, end) the line end ("\r\n", "\n", or at the end of the
// text a lone "\r" or nothing).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = text.starts_with(Utf8ByteOrderMark) ? Utf8ByteOrderMark.size() : 0;
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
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
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    Location where;
    bool inMatchingSection = false;
    bool inFirstMatchingSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view raw =
            text.substr(lines[i].begin, lines[i].contentEnd - lines[i].begin);
        const std::string_view content = TrimBlanks(raw);
        if (content.empty()) continue;
        if (content.front() == '[') {
            const std::size_t close = content.find(']');
            if (close != std::string_view::npos) {
                inMatchingSection =
                    EqualIgnoringAsciiCase(TrimBlanks(content.substr(1, close - 1)), section);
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
            !EqualIgnoringAsciiCase(TrimBlanks(raw.substr(0, equals)), key)) {
            continue;
        }
        std::size_t begin = lines[i].begin + equals + 1;
        std::size_t end = lines[i].contentEnd;
        while (begin < end && IsBlank(text[begin])) ++begin;
        while (end > begin && IsBlank(text[end - 1])) --end;
        where.keyFound = true;
        where.valueBegin = begin;
        where.valueEnd = end;
    }
    return where;
}

// The line end of the text's first line, for lines that a write adds.
std::string_view LineEndOf(std::string_view text) {
    const std::size_t newline = text.find('\n');
    // A text whose one line end is a lone final CR is a CR LF text that lost its last LF.
    if (newline == std::string_view::npos) return text.ends_with('\r') ? "\r\n" : "\n";
    return (newline > 0 && text[newline - 1] == '\r') ? "\r\n" : "\n";
}

}  // namespace

std::string WriteFailureReason(const std::string& path, std::string_view step, int error) {
    std::string reason = "Die Einstellungsdatei \"";
    reason += path;
    reason += "\" konnte nicht gespeichert werden (";
    reason += step;
    reason += "): ";
    reason += FileErrorReason(error);
    return reason;
}

namespace {

std::optional<std::string> CheckNames(std::string_view section, std::string_view key,
                                      std::string_view value, const std::string& path) {
    const auto bad = [](std::string_view text, std::string_view forbidden) {
        return text.find_first_of(forbidden) != std::string_view::npos;
    };
    section = TrimBlanks(section);
    key = TrimBlanks(key);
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
    const std::string keyLine = std::string(TrimBlanks(key)) + "=" + std::string(value);
    if (where.sectionLine) {
        const Line& last = lines[where.lastLineOfSection];
        result.append(fileText.substr(0, last.end));
        if (last.end == last.contentEnd || fileText[last.end - 1] != '\n') {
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
    if (!result.empty() && result.back() == '\r') {
        result += '\n';
    } else if (!result.empty() && result.back() != '\n') {
        result.append(lineEnd);
    }
    result += '[';
    result.append(TrimBlanks(section));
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

}  // namespace Dialog
