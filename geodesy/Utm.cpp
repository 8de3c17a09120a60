#include "Utm.hpp"

#include <array>
#include <cmath>

#include "FloatingPointCheck.hpp"
#include "Math.hpp"

namespace Geodesy {

namespace {

constexpr double kFlattening = 1 / Grs80InverseFlattening;
constexpr double kN = kFlattening / (2 - kFlattening);   // third flattening n
constexpr double kE2 = kFlattening * (2 - kFlattening);  // first eccentricity squared
constexpr double kN2 = kN * kN;
constexpr double kN3 = kN2 * kN;
constexpr double kN4 = kN3 * kN;
constexpr double kN5 = kN4 * kN;
constexpr double kN6 = kN5 * kN;

// The rectifying radius A times the scale: metres of northing per radian of ξ (Karney eq. 14).
constexpr double kScaledRadius =
    UtmScale * Grs80SemiMajorAxis / (1 + kN) * (1 + kN2 / 4 + kN4 / 64 + kN6 / 256);

// Conformal to rectifying (α, Karney eq. 35) and back (β, eq. 36), index j = 1 … 6.
constexpr std::array<double, 6> kAlpha{
    kN / 2 - 2 * kN2 / 3 + 5 * kN3 / 16 + 41 * kN4 / 180 - 127 * kN5 / 288 + 7891 * kN6 / 37800,
    13 * kN2 / 48 - 3 * kN3 / 5 + 557 * kN4 / 1440 + 281 * kN5 / 630 - 1983433 * kN6 / 1935360,
    61 * kN3 / 240 - 103 * kN4 / 140 + 15061 * kN5 / 26880 + 167603 * kN6 / 181440,
    49561 * kN4 / 161280 - 179 * kN5 / 168 + 6601661 * kN6 / 7257600,
    34729 * kN5 / 80640 - 3418889 * kN6 / 1995840,
    212378941 * kN6 / 319334400,
};
constexpr std::array<double, 6> kBeta{
    kN / 2 - 2 * kN2 / 3 + 37 * kN3 / 96 - kN4 / 360 - 81 * kN5 / 512 + 96199 * kN6 / 604800,
    kN2 / 48 + kN3 / 15 - 437 * kN4 / 1440 + 46 * kN5 / 105 - 1118711 * kN6 / 3870720,
    17 * kN3 / 480 - 37 * kN4 / 840 - 209 * kN5 / 4480 + 5569 * kN6 / 90720,
    4397 * kN4 / 161280 - 11 * kN5 / 504 - 830251 * kN6 / 7257600,
    4583 * kN5 / 161280 - 108847 * kN6 / 3991680,
    20648693 * kN6 / 638668800,
};

struct Complex {
    double re;
    double im;
};

Complex operator+(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}
Complex operator-(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}
Complex operator*(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// Σ c[j−1]·sin(2j·ζ) for ζ = ξ + iη, by Clenshaw's recurrence on the complex angle 2ζ.
Complex SineSeries(const std::array<double, 6>& c, double xi, double eta) {
    const double s = Math::sin(2 * xi);
    const double co = Math::cos(2 * xi);
    const double ep = Math::exp(2 * eta);
    const double em = 1 / ep;
    const double sh = (ep - em) / 2;
    const double ch = (ep + em) / 2;
    const Complex sine{s * ch, co * sh};                  // sin 2ζ
    const Complex twiceCosine{2 * co * ch, -2 * s * sh};  // 2 cos 2ζ
    Complex y1{0, 0};
    Complex y2{0, 0};
    for (std::size_t j = c.size(); j > 0; --j) {
        const Complex y0 = Complex{c[j - 1], 0} + twiceCosine * y1 - y2;
        y2 = y1;
        y1 = y0;
    }
    return y1 * sine;
}

double Sinh(double x) {
    const double ep = Math::exp(x);
    return (ep - 1 / ep) / 2;
}

double Asinh(double x) {
    const double magnitude = Math::log(std::fabs(x) + Math::sqrt(x * x + 1));
    return x < 0 ? -magnitude : magnitude;
}

double Atanh(double x) {
    return Math::log((1 + x) / (1 - x)) / 2;
}

// τ′ = tan of the conformal latitude for τ = tan φ (Karney eqs. 7–9).
double ConformalTangent(double tau) {
    const double e = Math::sqrt(kE2);
    const double root = Math::sqrt(1 + tau * tau);
    const double sigma = Sinh(e * Atanh(e * tau / root));
    return tau * Math::sqrt(1 + sigma * sigma) - sigma * root;
}

// τ from τ′ by Newton's method (Karney eqs. 19–21); two or three steps at German latitudes.
double GeographicTangent(double conformalTangent) {
    double tau = conformalTangent;
    for (int i = 0; i < 8; ++i) {
        const double t = ConformalTangent(tau);
        const double delta = (conformalTangent - t) / Math::sqrt(1 + t * t) *
                             (1 + (1 - kE2) * tau * tau) / ((1 - kE2) * Math::sqrt(1 + tau * tau));
        tau = tau + delta;
        if (!(std::fabs(delta) > 1e-15 * (1 + std::fabs(tau)))) break;
    }
    return tau;
}

}  // namespace

const double UtmPoleNorthing = kScaledRadius * (3.141592653589793 / 2);

void Geographic2Utm(double latitude, double l, double& easting, double& northing) {
    detail::BeginFloatingPointCheck(latitude, l);
    const double tauPrime = ConformalTangent(Math::tan(latitude));
    const double cosL = Math::cos(l);
    const double xiPrime = Math::atan2(tauPrime, cosL);
    const double etaPrime = Asinh(Math::sin(l) / Math::sqrt(tauPrime * tauPrime + cosL * cosL));
    const Complex sum = SineSeries(kAlpha, xiPrime, etaPrime);
    easting = UtmFalseEasting + kScaledRadius * (etaPrime + sum.im);
    northing = kScaledRadius * (xiPrime + sum.re);
    detail::EndFloatingPointCheck(easting, northing);
}

void Utm2Geographic(double easting, double northing, double& latitude, double& l) {
    detail::BeginFloatingPointCheck(easting, northing);
    const double xi = northing / kScaledRadius;
    const double eta = (easting - UtmFalseEasting) / kScaledRadius;
    const Complex sum = SineSeries(kBeta, xi, eta);
    const double xiPrime = xi - sum.re;
    const double etaPrime = eta - sum.im;
    const double sinhEta = Sinh(etaPrime);
    const double cosXi = Math::cos(xiPrime);
    const double tauPrime = Math::sin(xiPrime) / Math::sqrt(sinhEta * sinhEta + cosXi * cosXi);
    latitude = Math::atan(GeographicTangent(tauPrime));
    l = Math::atan2(sinhEta, cosXi);
    detail::EndFloatingPointCheck(latitude, l);
}

}  // namespace Geodesy
