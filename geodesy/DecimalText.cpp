/*
 * Turns doubles into text without any locale. RoundTo15Digits rounds once through std::to_chars
 * into fifteen digits and a decimal exponent. PlainText or ExponentText then lays those digits out
 * and drops trailing zeros. AppendShortest is separate: it writes the shortest round-trip text
 * directly.
 */
#include "DecimalText.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace Geodesy {

namespace {
constexpr int kSignificantDigits = 15;

// An all-zero string yields an empty view, so callers omit the point.
std::string_view WithoutTrailingZeros(std::string_view digits) {
    const std::size_t last = digits.find_last_not_of('0');
    return last == std::string_view::npos ? std::string_view{} : digits.substr(0, last + 1);
}
}  // namespace

Decimal15 RoundTo15Digits(double magnitude) {
    char buffer[64];
    // Precision 14 after the point in scientific form gives 15 significant digits. For example,
    // 591.28 becomes "5.91280000000000e+02"; the digits before 'e', without the point, and
    // exponent 2 follow.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    Decimal15 decimal;
    decimal.digits.reserve(kSignificantDigits);
    for (char ch : text.substr(0, e))
        if (ch != '.') decimal.digits += ch;
    const char* exponent = text.data() + e + 1;
    if (*exponent == '+') ++exponent;  // from_chars takes "-" but not "+"
    std::from_chars(exponent, text.data() + text.size(), decimal.exponent);
    return decimal;
}

std::string PlainText(const Decimal15& decimal) {
    const std::string_view digits = decimal.digits;
    const int e = decimal.exponent;
    std::string text;
    // 0.0736 has e = −2, which gives "0." plus one zero plus "736".
    if (e < 0) {
        text = "0.";
        text.append(static_cast<std::size_t>(-e - 1), '0');
        text += WithoutTrailingZeros(digits);
        return text;
    }
    // e = 2 gives three integer digits: "591" and then ".28".
    const std::size_t integerDigits = static_cast<std::size_t>(e) + 1;
    // From e = 14 on, every digit is integral; for e = 16, two zeros are appended.
    if (integerDigits >= digits.size()) {
        text = digits;
        text.append(integerDigits - digits.size(), '0');
        return text;
    }
    text = digits.substr(0, integerDigits);
    if (const auto fraction = WithoutTrailingZeros(digits.substr(integerDigits));
        !fraction.empty()) {
        text += '.';
        text += fraction;
    }
    return text;
}

std::string ExponentText(const Decimal15& decimal) {
    const std::string_view digits = decimal.digits;
    // digits[0] relies on the fifteen digits RoundTo15Digits always yields.
    std::string text(1, digits[0]);
    if (const auto rest = WithoutTrailingZeros(digits.substr(1)); !rest.empty()) {
        text += '.';
        text += rest;
    }
    text += decimal.exponent < 0 ? "E-" : "E+";
    const int e = std::abs(decimal.exponent);
    // Pads to two exponent digits: −5 gives "E-05".
    if (e < 10) text += '0';
    text += std::to_string(e);
    return text;
}

void AppendShortest(std::string& out, double value) {
    std::array<char, 32> buffer{};
    // Without a format argument, to_chars gives the shortest text that reads back to the same
    // double, which fits in 32 characters.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

}  // namespace Geodesy
