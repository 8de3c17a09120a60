#pragma once

// The few text rules that the settings file, the point files and the preset names share.

#include <string_view>

namespace TextRules {

/// The UTF-8 byte-order mark that some editors put at the start of a text file.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

/// A blank or a tab: what separates and surrounds names, values and fields.
[[nodiscard]] constexpr bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

/// `text` without the blanks and tabs at its start and its end.
[[nodiscard]] constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

/// Whether two names are equal when ASCII letters are compared without regard to case; other
/// bytes must match exactly.
[[nodiscard]] constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace TextRules
