#pragma once

// Universal Transverse Mercator on the GRS80 ellipsoid (ETRS89/UTM, EPSG 25832 and 25833 for
// zones 32 and 33): scale 0.9996 on the central meridian, false easting 500,000 m, northern
// hemisphere (no false northing).
//
// The mapping is Krüger's series in the third flattening n to order n⁶, as given by
// C. F. F. Karney, "Transverse Mercator with an accuracy of a few nanometers", J. Geodesy 85
// (2011) 475–485, eqs. (7)–(11), (35) and (36). Within 35° of longitude of the central
// meridian its error is below 5 nanometres (Karney's figure); against PROJ's utm over Germany
// the results agree to nanometres (bench/compare-utm.py).

namespace Geodesy {

/// GRS80: a = 6378137 m, 1/f = 298.257222101 (H. Moritz, Geodetic Reference System 1980,
/// Bulletin Géodésique 54 (1980)).
inline constexpr double Grs80SemiMajorAxis = 6378137;
inline constexpr double Grs80InverseFlattening = 298.257222101;

/// The scale on the central meridian and the false easting of every UTM zone.
inline constexpr double UtmScale = 0.9996;
inline constexpr double UtmFalseEasting = 500000;

/// The central meridian of UTM zone `zone` (1 to 60), degrees east: 6·zone − 183.
[[nodiscard]] constexpr double UtmCentralMeridian(int zone) {
    return 6.0 * zone - 183;
}

/// The northing of the pole in every zone (k0·A·π/2, about 9,997,964.943 m): no UTM northing
/// reaches it.
extern const double UtmPoleNorthing;

/// ETRS89 (GRS80) latitude and longitude to UTM.
///
/// @param[in]  latitude  radians, positive north; |latitude| < π/2.
/// @param[in]  l         longitude minus that of the zone's central meridian, radians,
///                       positive east; |l| < π/2.
/// @param[out] easting   metres, false easting 500,000 m included, no zone number.
/// @param[out] northing  metres from the equator.
/// @throws RuntimeError on a floating-point fault.
void Geographic2Utm(double latitude, double l, double& easting, double& northing);

/// UTM to ETRS89 (GRS80) latitude and longitude; the inverse of Geographic2Utm.
///
/// @param[in]  easting   metres, false easting included, no zone number.
/// @param[in]  northing  metres from the equator; |northing| below the pole's 9,997,964 m.
/// @param[out] latitude  radians, positive north.
/// @param[out] l         longitude minus that of the zone's central meridian, radians.
/// @throws RuntimeError on a floating-point fault.
void Utm2Geographic(double easting, double northing, double& latitude, double& l);

}  // namespace Geodesy
