#pragma once

// The Gauss-Krüger projection (transverse Mercator, scale 1 on the central meridian) of the
// Bessel ellipsoid, forward in closed form and inverse by iteration of the forward formulas.
//
// Accuracy: the forward formulas are the exact transverse Mercator mapping of the sphere of
// radius N (the normal radius of curvature at the point) plus the η² terms of the
// Gauss-Krüger series to l⁵ in the easting and l⁴ in the northing, and the Bessel meridian
// arc as a sine series to sin 10φ. Compared with PROJ's exact transverse Mercator over
// Germany (bench/compare-proj.py, whole conversions), the grid coordinates agree to 0.05 mm
// within 3° of the central meridian, 0.18 mm at 4°–5° and 0.48 mm at 5°–6°. The inverse
// reproduces the forward mapping to 0.00001 m (its stop threshold), about 1e-10° at 54° N.

#include <cmath>

#include "Constants.hpp"

namespace Geodesy {

/// The 3° zones: zone k has its central meridian at 3·k degrees east and carries k in the
/// millions of its eastings, so that the meridian itself lies at k·1,000,000 + 500,000 m. The
/// zones that name a meridian run from 180° west to 180° east.
inline constexpr int LowestGaussKruegerZone = -60;
inline constexpr int HighestGaussKruegerZone = 60;
inline constexpr double GaussKruegerMetresPerZone = 1000000;
inline constexpr double GaussKruegerFalseEasting = 500000;

/// The zone number an easting carries: floor(easting / 1,000,000), −100,000 m lies in zone −1.
/// Not checked against the zones' range.
[[nodiscard]] inline double GaussKruegerZoneOf(double easting) {
    return std::floor(easting / GaussKruegerMetresPerZone);
}

/// The largest |northing| that GK2Bessel takes, 6,350,000·π/2 = 9,974,556.675 m (its metres of
/// northing per radian of latitude, with the projection's π): beyond it the iteration's first
/// latitude lies beyond the pole.
inline constexpr double GaussKruegerNorthingLimit = 6350000 * GaussKruegerPi / 2;

/// Gauss-Krüger forward projection on the Bessel ellipsoid.
///
/// @param[in]  phi latitude on the Bessel ellipsoid, radians, positive north; |phi| ≤ π/2.
/// @param[in]  l   longitude minus that of the central meridian, radians, positive east;
///                 |l| ≤ π/2.
/// @param[out] y   easting offset from the central meridian, metres, positive east; no false
///                 easting and no zone number.
/// @param[out] x   northing from the equator, metres, positive north; no false northing.
///
/// y is odd in l and x even in l; x is odd in phi and y even in phi. Within the ranges given
/// the only failing points are phi = 0 with l = ±π/2.
///
/// @throws RuntimeError on a floating-point invalid operation, division by zero or overflow.
void Bessel2GK(double phi, double l, double& y, double& x);

/// Gauss-Krüger inverse projection of a 3° zone on the Bessel ellipsoid.
///
/// The zone number k is the easting's millions, floor(easting / 1,000,000) (easting −100,000
/// lies in zone −1); the central meridian lies at 3·k degrees east and carries the easting
/// k·1,000,000 + 500,000 m. Bessel2GK is inverted by fixed-slope corrections (6,350,000 m per
/// radian of latitude, 4,000,000 m per radian of longitude) until |dx| + |dy| of the forward
/// projection falls below 0.00001 m. That takes 9 iterations at 54° N with 64 km offset, at
/// most 12 over Germany, at most 80 up to ±9,000,000 m northing, and some thousands within a
/// few kilometres of the pole's northing.
///
/// @param[in]  easting   easting with zone number and false easting, metres.
/// @param[in]  northing  northing from the equator, metres.
/// @param[out] latitude  Bessel latitude, decimal degrees, positive north.
/// @param[out] longitude Bessel longitude, decimal degrees, positive east.
/// @return the number of iterations made (at least 1).
///
/// @throws RuntimeError OutsideRange when |northing| exceeds 6,350,000·π/2 = 9,974,556.675 m
///         (the first latitude estimate lies beyond the pole: the iteration cannot settle) or
///         when the iteration has not settled after GK2BesselIterationLimit iterations;
///         otherwise on a floating-point fault (points near the pole with large offsets run
///         off into an overflow).
int GK2Bessel(double easting, double northing, double& latitude, double& longitude);

/// The iteration bound of GK2Bessel. The slowest points that do settle lie a few kilometres
/// below the pole's northing with offsets of some kilometres and need about 3,000 iterations
/// (2,935 at 9,974,500 m northing, 4,467 m offset, in a scan of that band); the bound leaves a
/// wide margin and still ends a runaway input within a few milliseconds.
inline constexpr int GK2BesselIterationLimit = 100'000;

namespace detail {
/// Bessel2GK without the floating-point status test, for callers that test once at their end.
void Bessel2GKUnchecked(double phi, double l, double& y, double& x);
/// GK2Bessel without the floating-point status test; still raises OutsideRange.
int GK2BesselUnchecked(double easting, double northing, double& latitude, double& longitude);
}  // namespace detail

}  // namespace Geodesy
