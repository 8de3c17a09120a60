#pragma once

// Universal Transverse Mercator on the GRS80 ellipsoid (ETRS89/UTM, EPSG 25832 and 25833 for
// zones 32 and 33): scale 0.9996 on the central meridian, false easting 500,000 m, northern
// hemisphere (no false northing). The projection is TransverseMercator's (error below 5 nm).

#include "Constants.hpp"
#include "TransverseMercator.hpp"

namespace Geodesy {

/// The scale on the central meridian and the false easting of every UTM zone.
inline constexpr double UtmScale = 0.9996;
inline constexpr double UtmFalseEasting = 500000;

/// The central meridian of UTM zone `zone` (1 to 60), degrees east: 6·zone − 183.
[[nodiscard]] constexpr double UtmCentralMeridian(int zone) {
    return 6.0 * zone - 183;
}

/// The projection of every UTM zone, eastings without a zone number in front; its
/// PoleNorthing (about 9,997,964.943 m) is reached by no UTM northing.
inline constexpr TransverseMercator UtmProjection{Grs80Ellipsoid, UtmScale, UtmFalseEasting};

}  // namespace Geodesy
