#pragma once

// The number-text rules of the program. All of them are locale-free: the point "." is the only
// decimal separator, whatever locale the process runs with.

#include <string>
#include <string_view>

namespace Dialog {

/// The lenient reading rule (the settings file and the parameter dialog read strictly, see
/// StrictTextToNumber, so that a mistyped value is reported): blanks, tabs and
/// line feeds are removed wherever they stand, then the longest leading number is read
/// ("591,28" → 591, " 5 91.28 m" → 591.28, "abc" → 0, "" → 0). Never fails and never gives an
/// infinite or NaN value.
[[nodiscard]] double TextToNumber(std::string_view text);

/// The writing rule of the settings file and the parameter dialog: the value rounded to 15
/// significant digits, plainly from 1e-4 to below 1e15 ("591.28", "-1.477", "0.0736", "100"),
/// in exponent form outside; always reads back through TextToNumber. Near the top of the double
/// range, where 15 digits would round beyond it, 17 digits ("1.7976931348623157E+308").
[[nodiscard]] std::string NumberToText(double value);

/// The strict reading rule of the conversion windows and the batch tool: blanks around the
/// number are allowed; what remains must be a whole decimal number ("3564087.91", " 28.59 ",
/// "-5", "1E3", ".5"). Anything else raises RuntimeError TypeMismatch (13); a number beyond
/// the double range raises Overflow (6). A comma is never read as a decimal separator.
[[nodiscard]] double StrictTextToNumber(std::string_view text);

/// The decimal comma of the windows' number boxes: a text with one comma and no point gets a
/// point in place of its comma ("3564087,91" → "3564087.91", "54°04'19,77\"" → "54°04'19.77\"");
/// any other text is returned as it is, so that "3,564,087.91" still fails to read.
[[nodiscard]] std::string DecimalCommaAsPoint(std::string_view text);

}  // namespace Dialog
