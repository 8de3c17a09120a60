#include "LineFormat.hpp"

#include <algorithm>

#include "settings/PlainText.hpp"

namespace Convert {

namespace {

using TextRules::IsBlank;
using TextRules::TrimBlanks;

void SplitAt(std::string_view line, char separator, std::vector<std::string_view>& fields) {
    for (;;) {
        const std::size_t at = line.find(separator);
        fields.push_back(TextRules::TrimBlanks(line.substr(0, at)));
        if (at == std::string_view::npos) return;
        line.remove_prefix(at + 1);
    }
}

void SplitAtBlanks(std::string_view line, std::vector<std::string_view>& fields) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && TextRules::IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !TextRules::IsBlank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
}

// The position of the quote that closes the one at `open`, passing over doubled quotes (""
// stands for one quote); npos when none does. `doubled` is set when one was passed over.
std::size_t ClosingQuote(std::string_view text, std::size_t open, bool& doubled) {
    for (std::size_t close = open + 1;; close += 2) {
        close = text.find('"', close);
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '"')
            return close;
        doubled = true;
    }
}

// Splits a line that holds a double quote: a field that begins (after blanks) with '"' runs
// to the closing quote, and "" inside stands for one quote (RFC 4180). Text after the closing
// quote other than blanks and the separator makes the field plain text, read as without
// quotes. `separator` ' ' stands for runs of blanks and tabs. Fields unquoted with a "" go
// into `storage`, which must have room for the line so that the views stay valid.
void SplitQuoted(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::string& storage) {
    const bool blanks = separator == ' ';
    const auto isSeparator = [&](char ch) { return blanks ? IsBlank(ch) : ch == separator; };
    fields.clear();
    storage.clear();
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i]) && (blanks || line[i] != separator)) ++i;
        if (blanks && i == line.size()) break;
        const std::size_t start = i;
        std::size_t scanFrom = i;  // where a plain field looks for its end
        bool quoted = false;
        if (i < line.size() && line[i] == '"') {
            bool doubled = false;
            const std::size_t close = ClosingQuote(line, i, doubled);
            if (close != std::string_view::npos) {
                std::size_t after = close + 1;
                while (!blanks && after < line.size() && IsBlank(line[after]) &&
                       line[after] != separator)
                    ++after;
                if (after == line.size() || isSeparator(line[after])) {
                    std::string_view inner = line.substr(i + 1, close - i - 1);
                    if (doubled) {
                        const std::size_t from = storage.size();
                        for (std::size_t k = 0; k < inner.size(); ++k) {
                            storage += inner[k];
                            if (inner[k] == '"') ++k;
                        }
                        inner = std::string_view(storage).substr(from);
                    }
                    fields.push_back(inner);
                    i = after;
                    quoted = true;
                } else {
                    scanFrom = close + 1;
                }
            } else {
                scanFrom = i + 1;
            }
        }
        if (!quoted) {
            i = scanFrom;
            while (i < line.size() && !isSeparator(line[i])) ++i;
            std::string_view field = line.substr(start, i - start);
            while (!field.empty() && IsBlank(field.back())) field.remove_suffix(1);
            fields.push_back(field);
        }
        if (blanks) continue;
        if (i >= line.size()) break;
        ++i;  // the separator
    }
}

}  // namespace

std::string_view StripLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool IsBlankOrComment(std::string_view line) {
    bool separators = false;
    for (char ch : line) {
        if (TextRules::IsBlank(ch) || ch == '\r') continue;
        // A row of empty fields (";;;" from a spreadsheet) holds nothing either.
        if (ch == ';' || ch == ',') {
            separators = true;
            continue;
        }
        return ch == '#' && !separators;
    }
    return true;
}

bool HoldsPointOrHeaderLine(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!IsBlankOrComment(StripLineEnd(text.substr(0, end)))) return true;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return false;
}

std::size_t RecordEnd(std::string_view text, char separator, bool* open) {
    constexpr auto npos = std::string_view::npos;
    const bool blanks = separator == ' ';
    const auto isSeparator = [&](char ch) { return blanks ? IsBlank(ch) : ch == separator; };
    // Whether a field may end at `at`: the separator or the end of the line.
    const auto endsField = [&](std::size_t at) {
        while (!blanks && at < text.size() && IsBlank(text[at]) && text[at] != separator) ++at;
        if (at == text.size() || text[at] == '\n' || isSeparator(text[at])) return true;
        return text[at] == '\r' && (at + 1 == text.size() || text[at + 1] == '\n');
    };
    bool fieldStart = true;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '\n') return i;
        if (fieldStart && ch == '"') {
            bool doubled = false;
            const std::size_t close = ClosingQuote(text, i, doubled);
            const std::size_t lineEnd = text.find('\n', i);
            if (close == npos) {
                if (open != nullptr) {
                    *open = true;
                    return npos;
                }
                // Plain text: the record ends with its line.
                return lineEnd;
            }
            fieldStart = false;
            if (endsField(close + 1)) {
                i = close + 1;
            } else {
                // The quote does not enclose the field; within its line the text up to the
                // second quote is plain, as the splitting reads it.
                i = lineEnd != npos && lineEnd < close ? i + 1 : close + 1;
            }
            continue;
        }
        if (isSeparator(ch)) {
            fieldStart = true;
        } else if (!IsBlank(ch)) {
            fieldStart = false;
        }
        ++i;
    }
    return npos;
}

std::size_t LastRecordEnd(std::string_view text, char separator, bool mayWait) {
    if (text.find('"') == std::string_view::npos) return text.rfind('\n');
    std::size_t last = std::string_view::npos;
    std::size_t from = 0;
    for (;;) {
        bool open = false;
        const std::size_t end = RecordEnd(text.substr(from), separator, mayWait ? &open : nullptr);
        if (end == std::string_view::npos) return last;
        last = from + end;
        from = last + 1;
    }
}

bool HoldsLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
    });
}

void SplitFields(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::string& storage) {
    fields.clear();
    // With tabs as the separator, a tab at either end stands for an empty field.
    if (separator == '\t') {
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    } else {
        line = TextRules::TrimBlanks(line);
    }
    if (line.empty()) return;
    if (line.find('"') != std::string_view::npos) {
        storage.reserve(line.size());
        SplitQuoted(line, separator, fields, storage);
    } else if (separator == ' ') {
        SplitAtBlanks(line, fields);
    } else {
        SplitAt(line, separator, fields);
    }
}

void AppendField(std::string& out, std::string_view field, Quoting quoting, char separator) {
    const std::string_view trimmed = TrimBlanks(field);
    bool quote = !trimmed.empty() && trimmed.front() == '#';
    switch (quoting) {
        case Quoting::Fixed:
            quote = quote || field.empty() || field.front() == '"' ||
                    field.find_first_of(" \t;\r\n") != std::string_view::npos;
            break;
        case Quoting::Csv:
            quote = quote || field.find_first_of(",;\" \t\r\n") != std::string_view::npos;
            break;
        case Quoting::Delimited:
            quote = quote || field.find_first_of("\"\r\n") != std::string_view::npos ||
                    field.find(separator) != std::string_view::npos ||
                    trimmed.size() != field.size();
            break;
    }
    if (!quote) {
        out.append(field);
        return;
    }
    out += '"';
    for (char ch : field) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

}  // namespace Convert
