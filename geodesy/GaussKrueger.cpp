#include "GaussKrueger.hpp"

#include <cmath>

#include "Constants.hpp"
#include "FloatingPointCheck.hpp"
#include "Math.hpp"
#include "RuntimeError.hpp"

namespace Geodesy {

namespace {

// The projection's own Bessel constants. They are close to, but not exactly, what a and 1/f
// of BesselEllipsoid give (about eleven significant digits agree); the published results
// were computed with these literals, so nothing is derived at run time.
constexpr double kInverseSecondEccentricity2 = 148.826826221857;  // 1/e'²
constexpr double kPolarRadius = 6398786.84789116;                 // c = a²/b, metres

// The meridian arc's series S(φ) = −kArcPhi·φ − kArcSin2·sin 2φ + kArcSin4·sin 4φ − … ±
// kArcSin10·sin 10φ, which Bessel2GKUnchecked adds to the conformal latitude's part of the
// northing.
constexpr double kArcPhi = 0.00500787545020927;
constexpr double kArcSin2 = 0.00249869839058451;
constexpr double kArcSin4 = 2.61455083793524e-06;
constexpr double kArcSin6 = 3.40452517949966e-09;
constexpr double kArcSin8 = 4.80812610980534e-12;
constexpr double kArcSin10 = 7.24131110673666e-15;

// The inverse iteration.
constexpr double kLatitudeSlope = 6350000;   // metres of northing per radian of latitude
constexpr double kLongitudeSlope = 4000000;  // metres of easting per radian of longitude
constexpr double kStopThreshold = 0.00001;   // metres, compared with |d| + |e|
constexpr double kDegreesPerZone = 3;

}  // namespace

namespace detail {

// Evaluated in exactly the order and grouping written: published results depend on it.
void Bessel2GKUnchecked(double phi, double l, double& y, double& x) {
    const double c = Math::cos(phi);
    const double eta2 = c * c / kInverseSecondEccentricity2;
    const double V = Math::sqrt(eta2 + 1);
    const double f = 1 / V;
    const double S = -Math::sin(phi * 10) * kArcSin10 + Math::sin(phi * 8) * kArcSin8 -
                     Math::sin(phi * 6) * kArcSin6 + Math::sin(phi * 4) * kArcSin4 -
                     Math::sin(phi + phi) * kArcSin2 - phi * kArcPhi;
    const double S2 =
        (f * phi / (f + 1) + c * c * c * Math::sin(phi) * l * l * l * l * 0.375) * eta2 * f + S;
    const double A = Math::atan(Math::tan(phi) / Math::cos(l));
    x = (A * f + S2) * kPolarRadius;
    const double T = c * eta2 * c * c * l * l * l / 3;
    const double L = Math::log(2 / (1 - Math::sin(l) * c) - 1);
    y = (((c * c * 3.6 - 2.9) * l * l + 1) * T + L) / 2 * f * kPolarRadius;
}

int GK2BesselUnchecked(double easting, double northing, double& latitude, double& longitude) {
    const double k = GaussKruegerZoneOf(easting);
    const double r = easting - k * GaussKruegerMetresPerZone - GaussKruegerFalseEasting;
    double phi = northing / kLatitudeSlope;
    double l = r / kLongitudeSlope;
    // Beyond the pole the latitude estimate never comes back: it either walks on by about π
    // per iteration or runs off into a fault. Say so at once instead of iterating.
    if (std::abs(phi) > GaussKruegerPi / 2) throw RuntimeError(ErrorNumber::OutsideRange);

    int iterations = 0;
    for (;;) {
        if (iterations == GK2BesselIterationLimit) throw RuntimeError(ErrorNumber::OutsideRange);
        ++iterations;
        double y = 0;
        double x = 0;
        Bessel2GKUnchecked(phi, l, y, x);
        const double d = x - northing;
        const double e = y - r;
        phi = phi - d / kLatitudeSlope;
        l = l - e / kLongitudeSlope;
        // Written so that a NaN residual ends the loop too; the status test then reports it.
        if (!(std::abs(d) + std::abs(e) >= kStopThreshold)) break;
    }
    latitude = phi * 180 / GaussKruegerPi;
    longitude = l * 180 / GaussKruegerPi + kDegreesPerZone * k;
    return iterations;
}

}  // namespace detail

void Bessel2GK(double phi, double l, double& y, double& x) {
    detail::BeginFloatingPointCheck(phi, l);
    detail::Bessel2GKUnchecked(phi, l, y, x);
    detail::EndFloatingPointCheck(y, x);
}

int GK2Bessel(double easting, double northing, double& latitude, double& longitude) {
    detail::BeginFloatingPointCheck(easting, northing);
    int iterations = detail::GK2BesselUnchecked(easting, northing, latitude, longitude);
    detail::EndFloatingPointCheck(latitude, longitude, iterations);
    return iterations;
}

}  // namespace Geodesy
