// Per-point cost of the projection and the two conversions. The "Unchecked" variants run the
// same arithmetic without the floating-point status test; the difference is its price.
#include <benchmark/benchmark.h>

#include "geodesy/Constants.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/GaussKrueger.hpp"
#include "geodesy/Pipelines.hpp"

#include "DefaultParameters.hpp"

namespace {

using namespace Geodesy;

// The shift parameter set that both pipeline benchmarks and BM_WGS2GK pass, fixed at compile time
// so that every run converts with the same seven parameters.
constexpr ShiftParameterSet kDefaults = Testing::DefaultParameters;

// Times the projection of one point. The latitude goes through DoNotOptimize before each call, so
// the compiler cannot treat the input as constant and hoist the call out of the loop. Both outputs
// go through it after the call, so the results cannot be discarded as unused.
void BM_Bessel2GK(benchmark::State& state) {
    // Latitude and longitude are written in degrees and divided by RhoDeg, the form in which the
    // projection takes them here.
    double phi = 54 / RhoDeg, l = 0.98 / RhoDeg;
    for (auto _ : state) {
        double y, x;
        benchmark::DoNotOptimize(phi);
        Bessel2GK(phi, l, y, x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_Bessel2GK);

// Same point and same sinks as BM_Bessel2GK; only the status test differs, so the gap between the
// two timings is its cost alone.
void BM_Bessel2GKUnchecked(benchmark::State& state) {
    double phi = 54 / RhoDeg, l = 0.98 / RhoDeg;
    for (auto _ : state) {
        double y, x;
        benchmark::DoNotOptimize(phi);
        detail::Bessel2GKUnchecked(phi, l, y, x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_Bessel2GKUnchecked);

// Times the inverse projection of one fixed point. Only the easting is passed through
// DoNotOptimize, which is enough to keep the call inside the loop.
void BM_GK2Bessel(benchmark::State& state) {
    double easting = 3564087.91, northing = 5993949.046;  // 9 iterations
    for (auto _ : state) {
        double lat, lon;
        benchmark::DoNotOptimize(easting);
        GK2Bessel(easting, northing, lat, lon);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(lon);
    }
}
BENCHMARK(BM_GK2Bessel);

// Times the whole chain from Gauss-Krüger with height to WGS84 under kDefaults. Only latitude and
// height are sunk; the longitude is computed by the same call, so the work is still done.
void BM_GK2WGS84(benchmark::State& state) {
    double easting = 3564087.91, northing = 5993949.046, height = 28.59;
    for (auto _ : state) {
        double lat, lon, h;
        benchmark::DoNotOptimize(easting);
        GK2WGS84(easting, northing, height, kDefaults, lat, lon, h);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_GK2WGS84);

void BM_GK2WGS84Unchecked(benchmark::State& state) {
    // The same steps as GK2WGS84, without the status test around them.
    double easting = 3564087.91, northing = 5993949.046, height = 28.59;
    for (auto _ : state) {
        benchmark::DoNotOptimize(easting);
        double latDeg, lonDeg;
        detail::GK2BesselUnchecked(easting, northing, latDeg, lonDeg);
        // GK2BesselUnchecked gives degrees. They are divided by RhoDeg to get the same form in
        // which the other benchmarks pass latitude and longitude.
        const double phiB = latDeg / RhoDeg, lambdaB = lonDeg / RhoDeg;
        double X, Y, Z, Xs, Ys, Zs, lat, lon, h;
        detail::Geo2XYZUnchecked(phiB, lambdaB, height, BesselEllipsoid, X, Y, Z);
        detail::ShiftXYZUnchecked(X, Y, Z, kDefaults, Xs, Ys, Zs);
        detail::XYZ2GeoUnchecked(Xs, Ys, Zs, WGS84Ellipsoid, phiB, lat, lon, h);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_GK2WGS84Unchecked);

// Times the opposite direction, from WGS84 latitude, longitude and height to easting, northing and
// height, under the same parameter set.
void BM_WGS2GK(benchmark::State& state) {
    double lat = 54.0721596 / RhoDeg, lon = 9.9778816 / RhoDeg, height = 65.78;
    for (auto _ : state) {
        double e, n, h;
        benchmark::DoNotOptimize(lat);
        WGS2GK(lat, lon, height, kDefaults, 3, e, n, h);
        benchmark::DoNotOptimize(e);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WGS2GK);

}  // namespace
