#pragma once

// The second method of the conversion windows: the shift grid named in GPS.ini (key "grid")
// instead of the seven datum-shift parameters. While it is in force the windows' titles name
// it, the results are ETRS89 and the height passes unchanged.

#include <QString>
#include <optional>

namespace Forms {

/// Whether a grid is the method in force (Dialog::GridName is not empty).
[[nodiscard]] bool GridInForce();

/// The method's part of a conversion window's title: empty for the seven parameters, the
/// grid's title ("BeTA2007") while a grid is in force.
[[nodiscard]] QString MethodTitlePart();

/// Gauss-Krüger (DHDN) to ETRS89 latitude and longitude in degrees through the grid in force.
/// The grid file is looked up (beside the program, PROJ_DATA, /usr/share/proj) and opened at
/// the first use, and kept while it stays the one in force.
/// @throws Geoid::RuntimeError for a grid that cannot be found or read, a point outside it.
void GridGK2ETRS(double easting, double northing, double& latitude, double& longitude);

/// ETRS89 latitude and longitude in degrees to Gauss-Krüger (DHDN) of `zone` (std::nullopt:
/// the zone nearest to the point) through the grid in force.
/// @throws Geoid::RuntimeError as GridGK2ETRS.
void GridETRS2GK(double latitude, double longitude, std::optional<int> zone, double& easting,
                 double& northing);

}  // namespace Forms
