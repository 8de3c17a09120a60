#include "FixedText.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "DecimalText.hpp"
#include "FloatingPointCheck.hpp"
#include "Math.hpp"
#include "RuntimeError.hpp"

namespace Geodesy {

namespace {

constexpr double kBlankGuard = 1e13;
constexpr double kRoundingBias = 0.4999;
constexpr double kNudge = 1e-9;
constexpr int kMaxWidth = std::numeric_limits<std::int16_t>::max();

// The sign position and the digits of `v` rounded to 15 significant digits; with
// `allowExponent`, magnitudes from 10^15 on in exponent form, otherwise always plain.
std::string NumberText(double v, bool allowExponent) {
    std::string text(1, v < 0 ? '-' : ' ');
    const double magnitude = std::abs(v);
    if (magnitude == 0) return text + '0';
    const Decimal15 decimal = RoundTo15Digits(magnitude);
    return text +
           (allowExponent && decimal.exponent >= 15 ? ExponentText(decimal) : PlainText(decimal));
}

double Sign(double x) {
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// The characters before the point: the last w of them, or more where sign and integer digits
// need more (the text grows to the left rather than losing them).
std::string_view IntegerField(std::string_view beforePoint, int w) {
    const std::size_t firstNonBlank = beforePoint.find_first_not_of(' ');
    const std::size_t needed =
        firstNonBlank == std::string_view::npos ? 0 : beforePoint.size() - firstNonBlank;
    const std::size_t width = std::max(static_cast<std::size_t>(w), needed);
    return beforePoint.substr(beforePoint.size() - width);
}

}  // namespace

std::string SignedNumberText(double v) {
    return NumberText(v, true);
}

std::string FormatFixed(double x, std::int16_t w, std::int16_t d) {
    if (w < 0 || std::isnan(x)) throw RuntimeError(ErrorNumber::InvalidArgument);
    if (std::isinf(x)) throw RuntimeError(ErrorNumber::Overflow);
    const int decimals = std::max<int>(d, 0);
    const int width = w + decimals + (decimals > 0 ? 1 : 0);
    if (width > kMaxWidth) throw RuntimeError(ErrorNumber::Overflow);

    if (x > kBlankGuard) return std::string(static_cast<std::size_t>(width), ' ');
    const double s = Sign(x);

    if (decimals == 0) {
        detail::BeginFloatingPointCheck(x);
        double r = std::trunc(x + s * kRoundingBias);
        detail::EndFloatingPointCheck(r);
        const std::string work =
            std::string(static_cast<std::size_t>(w), ' ') + NumberText(r, false);
        return std::string(IntegerField(work, w));
    }

    detail::BeginFloatingPointCheck(x);
    const double P = Math::pow(10.0, decimals);
    double y = x + s * kRoundingBias / P;
    double kept = std::trunc(y * P);
    double v = kept / P + s * kNudge;
    detail::EndFloatingPointCheck(y, kept, v);

    std::string work(static_cast<std::size_t>(w), ' ');
    if (std::abs(y) >= 1) {
        work += NumberText(v, false);
    } else {
        // Below 1 the digits of y·10^d are placed behind "0." and the leading zeros.
        const std::string p = SignedNumberText(kept);
        const int L = static_cast<int>(p.size());
        work += p[0];
        work += "0.";
        work.append(static_cast<std::size_t>(std::abs(decimals - L + 1)), '0');
        work += p.substr(1);
    }
    std::size_t point = work.find('.');
    if (point == std::string::npos) {
        point = work.size();
        work += '.';
    }
    work.append(static_cast<std::size_t>(decimals), '0');
    const std::string_view text = work;
    std::string result(IntegerField(text.substr(0, point), w));
    result += text.substr(point, static_cast<std::size_t>(decimals) + 1);
    return result;
}

}  // namespace Geodesy
