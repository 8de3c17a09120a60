#pragma once

// Earth-centred cartesian coordinates and the seven-parameter datum shift between them.
//
// Frame: origin at the ellipsoid's centre; X toward latitude 0, longitude 0; Y toward
// latitude 0, longitude 90° east; Z toward the north pole. Angles radians, lengths metres,
// heights ellipsoidal (no geoid model enters).

#include "Constants.hpp"
#include "ShiftParameters.hpp"

namespace Geodesy {

/// Geographic to cartesian coordinates on one ellipsoid.
///
/// @param[in]  phi    latitude, radians, positive north.
/// @param[in]  lambda longitude, radians, positive east.
/// @param[in]  h      ellipsoidal height, metres.
/// @param[in]  ell    the ellipsoid (a and e2 are used).
/// @param[out] X,Y,Z  cartesian coordinates, metres.
/// @throws RuntimeError on a floating-point fault.
void Geo2XYZ(double phi, double lambda, double h, const Ellipsoid& ell, double& X, double& Y,
             double& Z);

/// The seven-parameter (Helmert) transformation in the coordinate-frame rotation convention
/// (EPSG method 9607), with the rotation angles used as they are (no sines or cosines, no
/// second-order terms) and the scale applied to the rotation terms as well:
///
///     (X′, Y′, Z′) = (dx, dy, dz) + s · M · (X, Y, Z),  s = 1 + dm / 1000000,
///     M = ((1, rz, −ry), (−rz, 1, rx), (ry, −rx, 1)),  r· = rot· / RhoSec.
///
/// A positive rotz thus turns the point (a, 0, 0) toward negative Y. For the way back pass
/// `params.Negated()`, which is not the exact inverse (about a centimetre off).
///
/// @param[in]  X,Y,Z    cartesian coordinates, metres.
/// @param[in]  params   translations in metres, scale in ppm, rotations in arc seconds.
/// @param[out] Xs,Ys,Zs the shifted coordinates, metres.
/// @throws RuntimeError on a floating-point fault.
void ShiftXYZ(double X, double Y, double Z, const ShiftParameterSet& params, double& Xs, double& Ys,
              double& Zs);

/// Cartesian to geographic coordinates by exactly five iterations of the latitude formula,
/// started from `phi0`. Started at 50°, the fifth iteration lies within 1e-10° of the
/// converged latitude between −65° and 65°, within 5e-10° (height within 4 mm) up to ±89°.
///
/// @param[in]  X,Y,Z  cartesian coordinates, metres.
/// @param[in]  ell    the ellipsoid (a and e2 are used).
/// @param[in]  phi0   start latitude, radians.
/// @param[out] phi    latitude, radians.
/// @param[out] lambda longitude, radians, in (−π, π], quadrant-correct.
/// @param[out] h      ellipsoidal height, metres.
/// @throws RuntimeError for a point on the Z axis (X = Y = 0) and on any floating-point fault.
void XYZ2Geo(double X, double Y, double Z, const Ellipsoid& ell, double phi0, double& phi,
             double& lambda, double& h);

namespace detail {
void Geo2XYZUnchecked(double phi, double lambda, double h, const Ellipsoid& ell, double& X,
                      double& Y, double& Z);
void ShiftXYZUnchecked(double X, double Y, double Z, const ShiftParameterSet& params, double& Xs,
                       double& Ys, double& Zs);
void XYZ2GeoUnchecked(double X, double Y, double Z, const Ellipsoid& ell, double phi0, double& phi,
                      double& lambda, double& h);
}  // namespace detail

}  // namespace Geodesy
