#pragma once

// What korvan-convert and the windows' file conversion choose between: the direction of a run
// (from which system to which, by its command name) and the format of its output. Small on
// purpose: the windows include it without the line converter.

#include <array>

#include "core/Conversion.hpp"

namespace Convert {

/// The commands of korvan-convert: from which system to which.
enum class Direction { GkToWgs, WgsToGk, GkToUtm, UtmToGk, WgsToUtm, UtmToWgs, GkToGk };

struct DirectionRow {
    Direction direction;
    const char* command;  ///< "gk2wgs"
    Core::System from;
    Core::System to;
};

// clang-format off
inline constexpr std::array<DirectionRow, 7> kDirections{{
    {Direction::GkToWgs,  "gk2wgs",  Core::System::GaussKrueger, Core::System::Geographic},
    {Direction::WgsToGk,  "wgs2gk",  Core::System::Geographic,   Core::System::GaussKrueger},
    {Direction::GkToUtm,  "gk2utm",  Core::System::GaussKrueger, Core::System::Utm},
    {Direction::UtmToGk,  "utm2gk",  Core::System::Utm,          Core::System::GaussKrueger},
    {Direction::WgsToUtm, "wgs2utm", Core::System::Geographic,   Core::System::Utm},
    {Direction::UtmToWgs, "utm2wgs", Core::System::Utm,          Core::System::Geographic},
    {Direction::GkToGk,   "gk2gk",   Core::System::GaussKrueger, Core::System::GaussKrueger},
}};
// clang-format on

/// The row of `direction`.
[[nodiscard]] const DirectionRow& Row(Direction direction);

enum class Format {
    Fixed,      ///< the windows' fixed-width texts, joined by one blank
    Csv,        ///< comma-separated, each number as its shortest round-trip decimal text
    Delimited,  ///< the input's own separator and decimal mark, numbers with the windows'
                ///< decimals (54.0721596162; 54,0721596162 with a decimal comma)
    Gpx,        ///< GPX 1.1 waypoints
    Kml,        ///< KML placemarks
    Dxf,        ///< a drawing: a POINT and the name as TEXT per point (Gauss-Krüger, UTM)
    Xlsx,       ///< an Excel workbook: results as number cells shown with the windows' decimals
};

}  // namespace Convert
