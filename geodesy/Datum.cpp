/*
 * Each public function here wraps its unchecked twin in detail between BeginFloatingPointCheck on
 * the inputs and EndFloatingPointCheck on the outputs, so a floating-point fault raised inside the
 * computation is reported there. The usual datum path is Geo2XYZ on the source ellipsoid, then
 * ShiftXYZ, then XYZ2Geo on the target ellipsoid. That order is needed because the shift acts only
 * on cartesian coordinates. The unchecked functions share the prime-vertical radius and keep no
 * state between calls.
 */
#include "Datum.hpp"

#include "FloatingPointCheck.hpp"
#include "Math.hpp"

namespace Geodesy {

namespace {
constexpr double kPartsPerMillion = 1000000;
constexpr int kLatitudeIterations = 5;

// Radius of curvature in the prime vertical.
double PrimeVerticalRadius(double phi, const Ellipsoid& ell) {
    // W = √(1 − e2·sin²φ); at φ = 0 it is 1, so N equals a on the equator.
    const double W = Math::sqrt(1 - Math::sin(phi) * (Math::sin(phi) * ell.e2));
    return ell.a / W;
}
}  // namespace

namespace detail {

void Geo2XYZUnchecked(double phi, double lambda, double h, const Ellipsoid& ell, double& X,
                      double& Y, double& Z) {
    const double N = PrimeVerticalRadius(phi, ell);
    X = (N + h) * Math::cos(phi) * Math::cos(lambda);
    Y = (N + h) * Math::cos(phi) * Math::sin(lambda);
    // The polar axis uses N·(1 − e2) instead of N, which accounts for the ellipsoid's flattening.
    Z = (N * (1 - ell.e2) + h) * Math::sin(phi);
}

void ShiftXYZUnchecked(double X, double Y, double Z, const ShiftParameterSet& params, double& Xs,
                       double& Ys, double& Zs) {
    // Units are converted once here: ppm to a factor, arc seconds to radians.
    const double s = 1 + params.dm / kPartsPerMillion;
    // Dividing by RhoSec turns arc seconds into radians: 1″ becomes about 4.848e-6.
    const double rx = params.rotx / RhoSec;
    const double ry = params.roty / RhoSec;
    const double rz = params.rotz / RhoSec;
    const double Rx = s * rx;
    const double Ry = s * ry;
    const double Rz = s * rz;
    Xs = params.dx + X * s + Y * Rz - Z * Ry;
    Ys = params.dy - X * Rz + Y * s + Z * Rx;
    Zs = params.dz + X * Ry - Y * Rx + Z * s;
}

void XYZ2GeoUnchecked(double X, double Y, double Z, const Ellipsoid& ell, double phi0, double& phi,
                      double& lambda, double& h) {
    // With X = Y = 0, p is 0 and Z / p below divides by zero. The public XYZ2Geo reports this as a
    // fault.
    const double p = Math::sqrt(X * X + Y * Y);
    phi = phi0;
    // A fixed count, no convergence test: the results are reproducible to the last digit.
    for (int i = 0; i < kLatitudeIterations; ++i) {
        const double N = PrimeVerticalRadius(phi, ell);
        // Solves tan φ = (Z / p) / (1 − e2·N / (N + h)), where p / cos φ stands for N + h.
        phi = Math::atan((Z / p) / (1 - ell.e2 * (N / (p / Math::cos(phi)))));
    }
    const double N = PrimeVerticalRadius(phi, ell);
    // Follows from p = (N + h)·cos φ.
    h = p / Math::cos(phi) - N;
    // atan2 keeps the quadrant, which a plain atan of Y / X would lose.
    lambda = Math::atan2(Y, X);
}

}  // namespace detail

void Geo2XYZ(double phi, double lambda, double h, const Ellipsoid& ell, double& X, double& Y,
             double& Z) {
    detail::BeginFloatingPointCheck(phi, lambda, h);
    detail::Geo2XYZUnchecked(phi, lambda, h, ell, X, Y, Z);
    detail::EndFloatingPointCheck(X, Y, Z);
}

void ShiftXYZ(double X, double Y, double Z, const ShiftParameterSet& params, double& Xs, double& Ys,
              double& Zs) {
    detail::BeginFloatingPointCheck(X, Y, Z);
    detail::ShiftXYZUnchecked(X, Y, Z, params, Xs, Ys, Zs);
    detail::EndFloatingPointCheck(Xs, Ys, Zs);
}

void XYZ2Geo(double X, double Y, double Z, const Ellipsoid& ell, double phi0, double& phi,
             double& lambda, double& h) {
    detail::BeginFloatingPointCheck(X, Y, Z, phi0);
    detail::XYZ2GeoUnchecked(X, Y, Z, ell, phi0, phi, lambda, h);
    detail::EndFloatingPointCheck(phi, lambda, h);
}

}  // namespace Geodesy
