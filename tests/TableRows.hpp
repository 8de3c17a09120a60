#pragma once

// Names for the rows of parameterised test tables, so that a failing row is named by what it
// holds and its name stays the same from build to build.

#include <charconv>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace Testing {

/// The test name of a row that carries its own `name` (letters, digits and '_' only).
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};

/// A test name spelt from a text: letters and digits stay, every other byte becomes a word,
/// so that different texts give different names ("591,28" → "591Comma28", "" → "Empty").
inline std::string NameOfText(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            name += ch;
            continue;
        }
        switch (ch) {
            case '.':
                name += "Dot";
                break;
            case ',':
                name += "Comma";
                break;
            case ' ':
                name += "Blank";
                break;
            case '\t':
                name += "Tab";
                break;
            case '\n':
                name += "Lf";
                break;
            case '\r':
                name += "Cr";
                break;
            case '-':
                name += "Minus";
                break;
            case '+':
                name += "Plus";
                break;
            case ';':
                name += "Semicolon";
                break;
            case '&':
                name += "Amp";
                break;
            case '_':
                name += "Underscore";
                break;
            case '/':
                name += "Slash";
                break;
            case '"':
                name += "Quote";
                break;
            default: {
                constexpr char kHex[] = "0123456789ABCDEF";
                name += "X";
                name += kHex[byte >> 4];
                name += kHex[byte & 15];
            }
        }
    }
    return name;
}

/// A test name spelt from the shortest text of a double ("-1.5e-07" → "Minus1Dot5eMinus07").
inline std::string NameOfNumber(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return NameOfText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace Testing
