#pragma once

// Decimal digits of a double rounded to 15 significant digits, shared by the result text and
// the settings file's number text. Built on std::to_chars: no locale is involved.

#include <string>

namespace Geodesy {

/// A finite non-zero magnitude rounded to 15 significant digits (to the nearest): exactly 15
/// digits, trailing zeros kept, and the decimal exponent of the first one
/// (591.28 → "591280000000000", 2).
struct Decimal15 {
    std::string digits;
    int exponent = 0;
};

/// @param magnitude a finite value greater than 0.
[[nodiscard]] Decimal15 RoundTo15Digits(double magnitude);

/// The plain form: integer digits without leading zeros ("0" below 1), then "." and the
/// fraction up to its last non-zero digit when one remains ("591.28", "0.0736", "100").
[[nodiscard]] std::string PlainText(const Decimal15& decimal);

/// The exponent form: the first digit, "." and the further digits up to the last non-zero one
/// when any remain, "E", the exponent's sign and at least two exponent digits
/// ("1.23456789012346E+15", "2.5E+15", "1.5E-05").
[[nodiscard]] std::string ExponentText(const Decimal15& decimal);

/// Appends the shortest decimal text that reads back to the same double (std::to_chars), with
/// "." as the point ("65.77301825396717", "1e+300").
void AppendShortest(std::string& out, double value);

}  // namespace Geodesy
