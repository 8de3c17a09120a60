#include "NumberText.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "geodesy/DecimalText.hpp"
#include "geodesy/RuntimeError.hpp"

namespace TextRules {

namespace {

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Length of the longest prefix of `text` that has the form of a decimal number: an optional
// sign; digits with at most one "." among them; then, only after at least one digit, "E" or
// "e", an optional sign and one or more digits. `digits` tells whether any mantissa digit
// was taken.
std::size_t NumberPrefixLength(std::string_view text, bool& digits) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// True when the decimal number `number` (a full match of the form above) lies above 1 in
// magnitude, i.e. a conversion that ran out of range overflowed rather than underflowed.
bool IsLarge(std::string_view number) {
    const std::size_t e = number.find_first_of("Ee");
    const std::string_view mantissa = number.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
        // Saturate: any exponent beyond a few thousand decides the matter on its own.
        for (char ch : digits) exponent = std::min(exponent * 10 + (ch - '0'), 100000L);
        if (negative) exponent = -exponent;
    }
    // Decimal exponent of the first significant digit of the mantissa.
    const std::size_t point = mantissa.find('.');
    const std::string_view integer = mantissa.substr(0, point);
    const std::size_t firstInteger = integer.find_first_of("123456789");
    long position = 0;
    if (firstInteger != std::string_view::npos) {
        position = static_cast<long>(integer.size() - firstInteger) - 1;
    } else if (point != std::string_view::npos) {
        const std::size_t firstFraction = mantissa.find_first_of("123456789", point);
        if (firstFraction == std::string_view::npos) return false;  // zero
        position = -static_cast<long>(firstFraction - point);
    }
    return position + exponent >= 0;
}

// from_chars does not take a leading "+".
std::from_chars_result ParseDecimal(std::string_view number, double& value) {
    const char* first = number.data();
    const char* last = first + number.size();
    if (first != last && *first == '+') ++first;
    return std::from_chars(first, last, value, std::chars_format::general);
}

// The largest double whose 15-digit rounding, 1.79769313486231E+308, is still within the
// double range (it is 1.797693134862314909…e308); the next one up rounds to
// 1.79769313486232E+308, which lies beyond the largest double and would not read back.
constexpr double LargestIn15Digits = 0x1.ffffffffffffbp+1023;

// The exponent form with 17 significant digits, which reads back to the same double:
// "1.7976931348623157E+308".
std::string SeventeenDigitText(double value) {
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    while (mantissa.back() == '0') mantissa.remove_suffix(1);
    if (mantissa.back() == '.') mantissa.remove_suffix(1);
    return std::string(mantissa) + "E" + std::string(text.substr(e + 1));
}

}  // namespace

std::string NumberToText(double value) {
    if (value == 0 || !std::isfinite(value)) return "0";
    if (std::abs(value) > LargestIn15Digits) return SeventeenDigitText(value);
    const Geodesy::Decimal15 decimal = Geodesy::RoundTo15Digits(std::abs(value));
    const bool plain = decimal.exponent >= -4 && decimal.exponent < 15;
    std::string text(value < 0 ? "-" : "");
    text += plain ? Geodesy::PlainText(decimal) : Geodesy::ExponentText(decimal);
    return text;
}

double StrictTextToNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos)
        throw Geodesy::RuntimeError(Geodesy::ErrorNumber::TypeMismatch);
    const std::string_view number = text.substr(first, last - first + 1);
    bool digits = false;
    if (NumberPrefixLength(number, digits) != number.size() || !digits)
        throw Geodesy::RuntimeError(Geodesy::ErrorNumber::TypeMismatch);
    double value = 0;
    if (ParseDecimal(number, value).ec == std::errc::result_out_of_range) {
        if (IsLarge(number)) throw Geodesy::RuntimeError(Geodesy::ErrorNumber::Overflow);
        return number[0] == '-' ? -0.0 : 0.0;
    }
    return value;
}

std::string DecimalCommaAsPoint(std::string_view text) {
    std::string result(text);
    const std::size_t comma = result.find(',');
    if (comma != std::string::npos && result.find(',', comma + 1) == std::string::npos &&
        result.find('.') == std::string::npos) {
        result[comma] = '.';
    }
    return result;
}

}  // namespace TextRules
