#include "LineFormat.hpp"

#include <algorithm>

#include "geoid/RuntimeError.hpp"
#include "settings/NumberText.hpp"
#include "settings/PlainText.hpp"

namespace Convert {

namespace {

using Dialog::IsBlank;
using Dialog::TrimBlanks;

void SplitAt(std::string_view line, char separator, std::vector<std::string_view>& fields) {
    for (;;) {
        const std::size_t at = line.find(separator);
        fields.push_back(Dialog::TrimBlanks(line.substr(0, at)));
        if (at == std::string_view::npos) return;
        line.remove_prefix(at + 1);
    }
}

void SplitAtBlanks(std::string_view line, std::vector<std::string_view>& fields) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Dialog::IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !Dialog::IsBlank(line[i])) ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
}

bool HoldsBlank(std::string_view text) {
    return text.find_first_of(" \t") != std::string_view::npos;
}

// Splits a line that holds a double quote: a field that begins (after blanks) with '"' runs
// to the closing quote, and "" inside stands for one quote (RFC 4180). Text after the closing
// quote other than blanks and the separator makes the field plain text, read as without
// quotes. `separator` ' ' stands for runs of blanks and tabs. Fields unquoted with a "" go
// into `storage`, which must have room for the line so that the views stay valid.
// @return whether a plain (unquoted) field holds a blank inside.
bool SplitQuoted(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::string& storage) {
    const bool blanks = separator == ' ';
    const auto isSeparator = [&](char ch) { return blanks ? IsBlank(ch) : ch == separator; };
    fields.clear();
    storage.clear();
    bool blankInside = false;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (blanks && i == line.size()) break;
        const std::size_t start = i;
        std::size_t scanFrom = i;  // where a plain field looks for its end
        bool quoted = false;
        if (i < line.size() && line[i] == '"') {
            std::size_t close = i + 1;
            bool doubled = false;
            for (;; close += 2) {
                close = line.find('"', close);
                if (close == std::string_view::npos || close + 1 >= line.size() ||
                    line[close + 1] != '"')
                    break;
                doubled = true;
            }
            if (close != std::string_view::npos) {
                std::size_t after = close + 1;
                while (!blanks && after < line.size() && IsBlank(line[after])) ++after;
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
            const std::string_view field = TrimBlanks(line.substr(start, i - start));
            blankInside = blankInside || HoldsBlank(field);
            fields.push_back(field);
        }
        if (blanks) continue;
        if (i >= line.size()) break;
        ++i;  // the separator
    }
    return blankInside;
}

bool HoldsLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
    });
}

bool IsNumber(std::string_view text) {
    try {
        static_cast<void>(Dialog::StrictTextToNumber(text));
        return true;
    } catch (const Geoid::RuntimeError&) {
        return false;
    }
}

}  // namespace

std::string_view StripLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(Dialog::Utf8ByteOrderMark))
        line.remove_prefix(Dialog::Utf8ByteOrderMark.size());
    return line;
}

bool IsBlankOrComment(std::string_view line) {
    for (char ch : line) {
        if (Dialog::IsBlank(ch) || ch == '\r') continue;
        return ch == '#';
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

void SplitFields(std::string_view line, std::vector<std::string_view>& fields,
                 std::string& storage) {
    fields.clear();
    line = Dialog::TrimBlanks(line);
    if (line.empty()) return;
    if (line.find('"') != std::string_view::npos) {
        storage.reserve(line.size());
        SplitQuoted(line, ';', fields, storage);
        if (fields.size() > 1) return;
        if (!SplitQuoted(line, ',', fields, storage) && fields.size() > 1) return;
        SplitQuoted(line, ' ', fields, storage);
        return;
    }
    if (line.find(';') != std::string_view::npos) {
        SplitAt(line, ';', fields);
        return;
    }
    if (line.find(',') != std::string_view::npos) {
        SplitAt(line, ',', fields);
        if (std::none_of(fields.begin(), fields.end(), HoldsBlank)) return;
        fields.clear();
    }
    SplitAtBlanks(line, fields);
}

bool IsHeader(const std::vector<std::string_view>& fields) {
    return !fields.empty() && std::all_of(fields.begin(), fields.end(), [](std::string_view f) {
        return HoldsLetter(f) && !IsNumber(f);
    });
}

void AppendField(std::string& out, std::string_view field, bool csv) {
    const bool quote = csv ? field.find_first_of(",;\" \t\r\n") != std::string_view::npos
                           : field.empty() || field.front() == '"' ||
                                 field.find_first_of(" \t;") != std::string_view::npos;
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
