#pragma once

// Angles as text: the degrees-minutes-seconds forms that users copy from maps, lists and
// receivers, read into decimal degrees, and decimal degrees written in that form. Locale-free
// like all number text of the program.

#include <string>
#include <string_view>

namespace TextRules {

/// Which coordinate an angle text gives: it decides the hemisphere letters allowed.
enum class AngleAxis {
    Latitude,   ///< N (north, positive) or S (south, negative)
    Longitude,  ///< E or O ("Ost", east, positive) or W (west, negative)
};

/// Reads an angle in degrees. A decimal number is read exactly as StrictTextToNumber reads it
/// ("54.0721596", " 9.5 ", "1E1"). Otherwise one to three parts, degrees, minutes and seconds:
///
/// - with unit marks: 54°04'19.77", 54° 4' 19.77'', 54°4.3295', 54.07°
///   (° or º for degrees; ', ′ or ’ for minutes; ", ″, ”, '', ′′ or ’’ for seconds), or
/// - separated by blanks: 54 4 19.77, 54 4.3295.
///
/// Only the last part may have decimals (the point is the only decimal separator); minutes and
/// seconds must lie below 60. A leading "-" or "+", or one hemisphere letter of `axis` before
/// or after the parts (upper or lower case), gives the sign; not both. The value is
/// degrees + minutes / 60 + seconds / 3600, evaluated in that order, then signed.
///
/// Throws Geodesy::RuntimeError TypeMismatch (13) for any other text, Overflow (6) for a decimal
/// number beyond the double range.
[[nodiscard]] double AngleTextToDegrees(std::string_view text, AngleAxis axis);

/// Decimal degrees (finite, below 1e9 in magnitude) as degrees, two-digit minutes and
/// two-digit seconds with 5 decimals, rounded to the nearest 0.00001": 54.0721596162 gives
/// 54°04'19.77462", -0.5 gives -0°30'00.00000". AngleTextToDegrees reads it back.
[[nodiscard]] std::string DegreesToDmsText(double degrees);

}  // namespace TextRules
