#pragma once

namespace Geodesy {

/// The seven datum-shift parameters of a Helmert transformation of earth-centred cartesian
/// coordinates from the Bessel datum to WGS84, in the coordinate-frame rotation convention
/// (EPSG method 9607) with linearised rotations; see ShiftXYZ. Any double is accepted.
struct ShiftParameterSet {
    double dx = 0;    ///< translation along X, metres
    double dy = 0;    ///< translation along Y, metres
    double dz = 0;    ///< translation along Z, metres
    double dm = 0;    ///< scale difference, parts per million: s = 1 + dm / 1000000
    double rotx = 0;  ///< rotation about X, arc seconds
    double roty = 0;  ///< rotation about Y, arc seconds
    double rotz = 0;  ///< rotation about Z, arc seconds

    /// The set with each of the seven values negated: the way back, WGS84 to Bessel. It is
    /// not the exact inverse; a point sent forward and back returns within about a centimetre.
    [[nodiscard]] constexpr ShiftParameterSet Negated() const {
        return {-dx, -dy, -dz, -dm, -rotx, -roty, -rotz};
    }

    friend constexpr bool operator==(const ShiftParameterSet&, const ShiftParameterSet&) = default;
};

}  // namespace Geodesy
