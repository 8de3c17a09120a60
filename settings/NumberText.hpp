#pragma once

// The number-text rules of the program. All of them are locale-free: the point "." is the only
// decimal separator, whatever locale the process runs with.

#include <string>
#include <string_view>

namespace TextRules {

/// The writing rule of the settings file and the parameter dialog: the value rounded to 15
/// significant digits, plainly from 1e-4 to below 1e15 ("591.28", "-1.477", "0.0736", "100"),
/// in exponent form outside; always reads back through StrictTextToNumber. Near the top of the
/// double range, where 15 digits would round beyond it, 17 digits ("1.7976931348623157E+308").
[[nodiscard]] std::string NumberToText(double value);

/// The reading rule of the conversion windows, the parameter dialog, the settings file and the
/// batch tool (a mistyped value is reported, never half read): blanks around the number are
/// allowed; what remains must be a whole decimal number ("3564087.91", " 28.59 ", "-5", "1E3",
/// ".5"). Anything else raises RuntimeError TypeMismatch (13); a number beyond the double range
/// raises Overflow (6). A comma is never read as a decimal separator.
[[nodiscard]] double StrictTextToNumber(std::string_view text);

/// The decimal comma of the windows' number boxes: a text with one comma and no point gets a
/// point in place of its comma ("3564087,91" → "3564087.91", "54°04'19,77\"" → "54°04'19.77\"");
/// any other text is returned as it is, so that "3,564,087.91" still fails to read.
[[nodiscard]] std::string DecimalCommaAsPoint(std::string_view text);

}  // namespace TextRules
