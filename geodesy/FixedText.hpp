#pragma once

// The fixed-width result text of the windows: w places before the point, the point, d
// decimals, right-aligned with blanks, so that results line up in their labels. The point is
// always ".", whatever the user's locale.

#include <cstdint>
#include <string>

namespace Geodesy {

/// The number text of `v` with a sign position: "-" for a negative value, a blank otherwise
/// (a negative zero included). The magnitude is rounded to 15 significant digits; below 10^15
/// it is written plainly with the fraction up to its last non-zero digit (" 54.072159601",
/// "-7", " 0"), from 10^15 on in exponent form (" 1.23456789012346E+15", " 2.5E+15").
[[nodiscard]] std::string SignedNumberText(double v);

/// The fixed-width text of `x`.
///
/// @param x the value.
/// @param w places before the point (0 or more).
/// @param d decimals (0 or more; below 1 means no decimals and no point).
/// @return w + d + 1 characters (w when d < 1) for every value whose sign and integer digits
///         fit into w places; a wider value makes the text grow to the left, it never loses a
///         sign or a digit. A value above 10^13 gives only blanks (negative values are never
///         blanked).
///
/// Rounding: the kept value is Fix(y·10^d) / 10^d with y = x + sign(x)·0.4999 / 10^d, so a
/// value goes away from zero only when its rest beyond the d-th decimal is at least 0.5001
/// of a unit (2.0005 → "2.000", 2.00051 → "2.001"); then sign(x)·1e-9 is added before the
/// text is made, which shows from the ninth decimal on (54.0721596 with d = 10 gives
/// "54.0721596010"). Users compare these texts with earlier results, so the rule stays.
///
/// @throws RuntimeError InvalidArgument for w < 0 or a NaN, Overflow when the width exceeds
///         32767 or x·10^d exceeds the double range.
[[nodiscard]] std::string FormatFixed(double x, std::int16_t w, std::int16_t d);

}  // namespace Geodesy
