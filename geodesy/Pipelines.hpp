#pragma once

// Whole-point conversions between Gauss-Krüger (Bessel) and WGS84, as the windows and the
// batch tool run them.

#include <optional>

#include "ShiftParameters.hpp"

namespace Geodesy {

/// Gauss-Krüger easting, northing and Bessel height to WGS84 latitude, longitude and height:
/// GK2Bessel, Geo2XYZ on Bessel, ShiftXYZ with `params`, XYZ2Geo on WGS84 started from the
/// Bessel latitude.
///
/// @param[in]  easting   Gauss-Krüger easting with zone number and false easting, metres;
///                       the zone comes from its millions.
/// @param[in]  northing  northing, metres.
/// @param[in]  height    ellipsoidal height above the Bessel ellipsoid, metres.
/// @param[in]  params    the Bessel → WGS84 parameter set.
/// @param[out] latitude  WGS84 latitude, radians.
/// @param[out] longitude WGS84 longitude, radians.
/// @param[out] wgsHeight ellipsoidal height above WGS84, metres.
/// @throws RuntimeError as GK2Bessel, and on any floating-point fault.
void GK2WGS84(double easting, double northing, double height, const ShiftParameterSet& params,
              double& latitude, double& longitude, double& wgsHeight);

/// The 3° zone whose central meridian (3·zone degrees east) lies nearest to `longitude`
/// (radians); halfway between two meridians the eastern zone is taken.
int NearestZone(double longitude);

/// The 6° Gauss-Krüger zone whose central meridian (6·zone − 3 degrees east) lies nearest to
/// `longitude` (radians); halfway between two meridians the eastern zone is taken.
int NearestSixDegreeZone(double longitude);

/// WGS84 latitude, longitude and height to Gauss-Krüger coordinates and Bessel height:
/// Geo2XYZ on WGS84, ShiftXYZ with `params.Negated()`, XYZ2Geo on Bessel started from 50°,
/// Bessel2GK about the zone's central meridian.
///
/// @param[in]  latitude   WGS84 latitude, radians.
/// @param[in]  longitude  WGS84 longitude, radians.
/// @param[in]  height     ellipsoidal height above WGS84, metres.
/// @param[in]  params     the Bessel → WGS84 parameter set (negated here for the way back).
/// @param[in]  zone       the 3° zone (central meridian 3·zone degrees, easting
///                        zone·1,000,000 + 500,000 m on it); std::nullopt takes the zone
///                        nearest to the point's Bessel longitude. No check that the point
///                        lies within the zone: the accuracy falls with the distance.
/// @param[out] easting    easting with zone number and false easting, metres.
/// @param[out] northing   northing, metres.
/// @param[out] besselHeight ellipsoidal height above Bessel, metres.
/// @throws RuntimeError on any floating-point fault.
void WGS2GK(double latitude, double longitude, double height, const ShiftParameterSet& params,
            std::optional<int> zone, double& easting, double& northing, double& besselHeight);

}  // namespace Geodesy
