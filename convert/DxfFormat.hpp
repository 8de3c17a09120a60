#pragma once

// Drawings for CAD, as korvan-convert writes them: ASCII DXF of AutoCAD Release 12 (AC1009),
// the version every DXF reader takes. Per point a POINT at easting, northing and height (X, Y,
// Z in metres), a TEXT with its name up and to the right of it, and on request a second TEXT
// with its height below the first. Texts are in Windows-1252, as the header declares.

#include <string>
#include <string_view>

#include "core/Conversion.hpp"

namespace Convert {

/// The text height of a drawing without --dxf-text-size, in metres: 2 mm on a plan at 1:500.
inline constexpr double kDxfTextSize = 1.0;

/// What the user chose for a drawing.
struct DxfOptions {
    bool heightText = false;         ///< --dxf-height-text: the height as a second TEXT
    bool layersByCode = false;       ///< --dxf-layers: each point on the layer of its name's code
    double textSize = kDxfTextSize;  ///< --dxf-text-size: text height in metres
};

/// What a drawing begins with, up to its first point: the header (version, code page, the
/// points drawn as a circle with a cross of half the text size) and the start of the entities.
/// The layers are not declared: a point's layer is known only when the point comes, and CAD
/// readers create each layer that an entity names.
[[nodiscard]] std::string DxfStart(const DxfOptions& options);

/// What a drawing ends with, after its last point.
[[nodiscard]] std::string_view DxfEnd();

/// The layer of a point with --dxf-layers: its name's code, the letters the name begins with
/// up to the first character that is no letter ("GP" of "GP12", "BAUM" of "Baum 7"), in
/// capitals with umlauts and ß written out (Ä as AE, ß as SS) and other letters beyond ASCII
/// as "_", at most 31 characters; layer "0" for a name that does not begin with a letter
/// ("1001", "12a") and for one without a name.
[[nodiscard]] std::string DxfLayerOf(std::string_view utf8Name);

/// Appends UTF-8 text as the string of a TEXT, in Windows-1252: a character the code page
/// does not hold as "\U+XXXX" (beyond U+FFFF as its two UTF-16 halves), "^" as "^ " (the caret
/// starts a control character), each "%" of "%%" as "%%%" (that starts a special character), a
/// backslash before "U+" or "M+" as "\U+005C", control characters (line ends, tabs) as a blank
/// and bytes that are no UTF-8 as "?". At most 255 bytes, the most Release 12 takes: what
/// goes beyond is left out, never half a character.
void AppendDxfText(std::string& out, std::string_view utf8);

/// Appends the entities of one point: `name` (UTF-8; no TEXT when it is empty), `values`
/// (easting, northing, height) and `heightText` (the height as the text output writes it).
void AppendDxfPoint(std::string& out, const DxfOptions& options, std::string_view name,
                    const Core::Point& values, std::string_view heightText);

}  // namespace Convert
