#pragma once

// The constants every computation of the program shares: π and the angle factors, and the
// reference ellipsoids. All values are IEEE doubles; the derived ones are evaluated at
// compile time in double precision, exactly as they would be at run time.

#include <numbers>

namespace Geodesy {

/// π, the double nearest to it (3.141592653589793). Every computation of the program uses it,
/// except the DHDN Gauss-Krüger path of the seven parameters, which keeps GaussKruegerPi.
inline constexpr double Pi = std::numbers::pi;

/// π to 15 significant digits, 3.14159265358979: the value the Gauss-Krüger results of the
/// seven-parameter path (Bessel2GK, GK2Bessel, GK2WGS84, WGS2GK) were published with. Its
/// last digits live on in the two factors below, so a user's figures stay reproducible.
inline constexpr double GaussKruegerPi = 3.14159265358979;

/// Degrees per radian of that path, 180 / GaussKruegerPi = 57.29577951308238 (not the
/// 57.29577951308232 of π). radians = degrees / RhoDeg, degrees = radians * RhoDeg.
inline constexpr double RhoDeg = 180 / GaussKruegerPi;

/// Arc seconds per radian of the seven parameters, 648000 / GaussKruegerPi = 206264.80624709657.
inline constexpr double RhoSec = 648000 / GaussKruegerPi;

/// Radians per degree and degrees per radian with π, for every other path.
inline constexpr double RadiansPerDegree = Pi / 180;
inline constexpr double DegreesPerRadian = 180 / Pi;

/// A reference ellipsoid.
struct Ellipsoid {
    double a;     ///< semi-major axis, metres (given)
    double invF;  ///< inverse flattening 1/f (given)
    double b;     ///< semi-minor axis, metres: a − a / invF
    double e2;    ///< first eccentricity squared: (a·a − b·b) / a / a

    /// The ellipsoid of semi-major axis `a` (metres) and inverse flattening `invF`, with `b`
    /// and `e2` derived in double precision in the order written above.
    static constexpr Ellipsoid FromAxisAndInverseFlattening(double a, double invF) {
        const double b = a - a / invF;
        return Ellipsoid{a, invF, b, (a * a - b * b) / a / a};
    }
};

/// Bessel 1841, the datum of the Gauss-Krüger coordinates: a = 6377397.15508 m,
/// 1/f = 299.15281535; derived b = 6356078.963079639 m, e2 = 0.006674372175004373.
inline constexpr Ellipsoid BesselEllipsoid =
    Ellipsoid::FromAxisAndInverseFlattening(6377397.15508, 299.15281535);

/// Bessel 1841 as EPSG defines it (EPSG 7004; PROJ's "bessel"): a = 6377397.155 m,
/// 1/f = 299.1528128. The ellipsoid of RD/83 and PD/83, and of DHDN through a grid. It differs
/// from BesselEllipsoid above, the seven-parameter path's, by 0.08 mm in a; over Germany their
/// projections differ by up to 0.3 mm.
inline constexpr Ellipsoid Bessel1841Ellipsoid =
    Ellipsoid::FromAxisAndInverseFlattening(6377397.155, 299.1528128);

/// Krassowsky 1940, the ellipsoid of the datum 42/83 (EPSG 7024): a = 6378245 m, 1/f = 298.3.
inline constexpr Ellipsoid KrassowskyEllipsoid =
    Ellipsoid::FromAxisAndInverseFlattening(6378245, 298.3);

/// GRS80, the ellipsoid of ETRS89 (EPSG 7019; H. Moritz, Geodetic Reference System 1980,
/// Bulletin Géodésique 54 (1980)): a = 6378137 m, 1/f = 298.257222101.
inline constexpr Ellipsoid Grs80Ellipsoid =
    Ellipsoid::FromAxisAndInverseFlattening(6378137, 298.257222101);

/// WGS84: a = 6378137 m, 1/f = 298.257223563; derived b = 6356752.314245179 m,
/// e2 = 0.006694379990141316 (the published 0.00669437999014).
inline constexpr Ellipsoid WGS84Ellipsoid =
    Ellipsoid::FromAxisAndInverseFlattening(6378137, 298.257223563);

}  // namespace Geodesy
