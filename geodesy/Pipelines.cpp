/*
 * Chains the unchecked projection, cartesian, shift and ellipsoid steps into whole-point
 * conversions in both directions, with one floating-point status test around each chain, and picks
 * 3° or 6° zones from a longitude in radians. The flags are sticky, so the single test at the end
 * reports a fault from any step.
 */
#include "Pipelines.hpp"

#include <cmath>

#include "Constants.hpp"
#include "Datum.hpp"
#include "FloatingPointCheck.hpp"
#include "GaussKrueger.hpp"

namespace Geodesy {

namespace {
// The fixed start latitude of the Bessel iteration on the way from WGS84, where no Bessel latitude
// is known yet.
constexpr double kWGS2GKStartLatitude = 50 / RhoDeg;  // 0.8726646259971639 rad
}  // namespace

void GK2WGS84(double easting, double northing, double height, const ShiftParameterSet& params,
              double& latitude, double& longitude, double& wgsHeight) {
    detail::BeginFloatingPointCheck(easting, northing, height);
    double latDeg = 0;
    double lonDeg = 0;
    detail::GK2BesselUnchecked(easting, northing, latDeg, lonDeg);
    const double phiB = latDeg / RhoDeg;
    const double lambdaB = lonDeg / RhoDeg;
    double X = 0, Y = 0, Z = 0;
    detail::Geo2XYZUnchecked(phiB, lambdaB, height, BesselEllipsoid, X, Y, Z);
    double Xs = 0, Ys = 0, Zs = 0;
    detail::ShiftXYZUnchecked(X, Y, Z, params, Xs, Ys, Zs);
    // phiB, the Bessel latitude, serves as the start latitude of the WGS84 iteration.
    detail::XYZ2GeoUnchecked(Xs, Ys, Zs, WGS84Ellipsoid, phiB, latitude, longitude, wgsHeight);
    detail::EndFloatingPointCheck(latitude, longitude, wgsHeight);
}

int NearestZone(double longitude) {
    if (!std::isfinite(longitude)) return 0;  // a failed computation; its status test reports it
    // At 10.5° east, 10.5 / 3 + 0.5 = 4.0 floors to zone 4, the eastern of the two.
    return static_cast<int>(std::floor(longitude * RhoDeg / 3 + 0.5));
}

int NearestSixDegreeZone(double longitude) {
    if (!std::isfinite(longitude)) return 0;  // a failed computation; its status test reports it
    // At 9° east, (9 + 3) / 6 + 0.5 = 2.5 floors to zone 2, whose meridian is 6·2 − 3 = 9°.
    return static_cast<int>(std::floor((longitude * DegreesPerRadian + 3) / 6 + 0.5));
}

void WGS2GK(double latitude, double longitude, double height, const ShiftParameterSet& params,
            std::optional<int> zone, double& easting, double& northing, double& besselHeight) {
    detail::BeginFloatingPointCheck(latitude, longitude, height);
    double X = 0, Y = 0, Z = 0;
    detail::Geo2XYZUnchecked(latitude, longitude, height, WGS84Ellipsoid, X, Y, Z);
    double Xs = 0, Ys = 0, Zs = 0;
    detail::ShiftXYZUnchecked(X, Y, Z, params.Negated(), Xs, Ys, Zs);
    double phiB = 0, lambdaB = 0;
    detail::XYZ2GeoUnchecked(Xs, Ys, Zs, BesselEllipsoid, kWGS2GKStartLatitude, phiB, lambdaB,
                             besselHeight);
    const int k = zone ? *zone : NearestZone(lambdaB);
    // For zone 3 this is 9 / RhoDeg and 3,500,000 m, bit for bit.
    const double l = lambdaB - 3.0 * k / RhoDeg;
    double y = 0, x = 0;
    detail::Bessel2GKUnchecked(phiB, l, y, x);
    // Zone 3 with y = 64,000 m gives 64,000 + 3,500,000 = 3,564,000 m.
    easting = y + (k * GaussKruegerMetresPerZone + GaussKruegerFalseEasting);
    northing = x;
    detail::EndFloatingPointCheck(easting, northing, besselHeight);
}

}  // namespace Geodesy
