#pragma once

// The constants every computation of the program shares: the angle factors and the two
// reference ellipsoids. All values are IEEE doubles; the derived ones are evaluated at
// compile time in double precision, exactly as they would be at run time.

namespace Geodesy {

/// π to 15 significant digits. The full-precision π is deliberately not used: the published
/// results of the program were computed with this value, and the two factors below inherit
/// its last digits.
inline constexpr double Pi = 3.14159265358979;

/// Degrees per radian, 180 / Pi = 57.29577951308238 (not the 57.29577951308232 of full π).
/// radians = degrees / RhoDeg, degrees = radians * RhoDeg.
inline constexpr double RhoDeg = 180 / Pi;

/// Arc seconds per radian, 648000 / Pi = 206264.80624709657.
inline constexpr double RhoSec = 648000 / Pi;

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

/// WGS84: a = 6378137 m, 1/f = 298.257223563; derived b = 6356752.314245179 m,
/// e2 = 0.006694379990141316 (the published 0.00669437999014).
inline constexpr Ellipsoid WGS84Ellipsoid =
    Ellipsoid::FromAxisAndInverseFlattening(6378137, 298.257223563);

}  // namespace Geodesy
