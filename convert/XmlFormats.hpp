#pragma once

// The XML formats of GPS receivers and globe viewers, as korvan-convert writes them: GPX 1.1
// waypoints and KML placemarks, one per point, with its name, height and remark.

#include <string>
#include <string_view>

#include "PointConversion.hpp"

namespace Convert {

/// What a GPX or KML file begins with, up to its first point.
[[nodiscard]] std::string_view XmlStart(Format format);

/// What it ends with, after its last point.
[[nodiscard]] std::string_view XmlEnd(Format format);

/// Appends UTF-8 text as XML character data: &, <, >, " and ' as entities, CR as "&#13;" (so
/// that it is read back as CR), and U+FFFD for what XML 1.0 cannot hold: control characters
/// other than tab, LF and CR, U+FFFE, U+FFFF and bytes that are no UTF-8.
void AppendXmlText(std::string& out, std::string_view utf8);

/// The texts of one point: UTF-8 name and remark (either may be empty), and the coordinates as
/// decimal texts with a point.
struct XmlPoint {
    std::string_view name;
    std::string_view remark;
    std::string_view latitude;
    std::string_view longitude;
    std::string_view height;
};

/// Appends one waypoint (GPX) or placemark (KML).
void AppendXmlPoint(std::string& out, Format format, const XmlPoint& point);

}  // namespace Convert
