#pragma once

// The maths functions of the geodesy: one portable implementation (musl's libm, built with
// this project's flags) on every platform, so that Linux and Windows compute the same digits
// and raise the same <cfenv> flags for invalid operations, divisions by zero and overflows.
// Use these instead of <cmath>'s for anything that ends up in a result.
//
// The square root is the exception: IEEE 754 defines it as the correctly rounded result, so
// every conforming implementation gives the same bits and flags, and the processor's own
// instruction (SSE2 sqrtsd on x86-64, Linux and Windows alike) does so in a fraction of the
// time of musl's bit-by-bit software version, which a batch run spent a sixth of its time in.
// musl's is still built, for the test that holds the two equal.

#include <cmath>

extern "C" {
double korvan_musl_sin(double);
double korvan_musl_cos(double);
double korvan_musl_tan(double);
double korvan_musl_atan(double);
double korvan_musl_atan2(double, double);
double korvan_musl_exp(double);
double korvan_musl_log(double);
double korvan_musl_pow(double, double);
double korvan_musl_sqrt(double);
double korvan_musl_floor(double);
}

namespace Geodesy::Math {

/// Sine of x radians.
inline double sin(double x) {
    return korvan_musl_sin(x);
}
/// Cosine of x radians.
inline double cos(double x) {
    return korvan_musl_cos(x);
}
/// Tangent of x radians.
inline double tan(double x) {
    return korvan_musl_tan(x);
}
/// Arctangent of x, radians in [−π/2, π/2].
inline double atan(double x) {
    return korvan_musl_atan(x);
}
/// Angle of the point (x, y), radians in [−π, π].
inline double atan2(double y, double x) {
    return korvan_musl_atan2(y, x);
}
/// e to the power x.
inline double exp(double x) {
    return korvan_musl_exp(x);
}
/// Natural logarithm of x.
inline double log(double x) {
    return korvan_musl_log(x);
}
/// x to the power y.
inline double pow(double x, double y) {
    return korvan_musl_pow(x, y);
}
/// Square root of x, correctly rounded (see above).
inline double sqrt(double x) {
    return std::sqrt(x);
}
/// Largest integral value not greater than x.
inline double floor(double x) {
    return korvan_musl_floor(x);
}

}  // namespace Geodesy::Math
