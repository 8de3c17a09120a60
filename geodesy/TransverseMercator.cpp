#include "TransverseMercator.hpp"

#include <cmath>

#include "FloatingPointCheck.hpp"
#include "Math.hpp"

namespace Geodesy {

namespace {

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
double ConformalTangent(double tau, double e2) {
    const double e = Math::sqrt(e2);
    const double root = Math::sqrt(1 + tau * tau);
    const double sigma = Sinh(e * Atanh(e * tau / root));
    return tau * Math::sqrt(1 + sigma * sigma) - sigma * root;
}

// τ from τ′ by Newton's method (Karney eqs. 19–21); two or three steps at German latitudes.
double GeographicTangent(double conformalTangent, double e2) {
    double tau = conformalTangent;
    for (int i = 0; i < 8; ++i) {
        const double t = ConformalTangent(tau, e2);
        const double delta = (conformalTangent - t) / Math::sqrt(1 + t * t) *
                             (1 + (1 - e2) * tau * tau) / ((1 - e2) * Math::sqrt(1 + tau * tau));
        tau = tau + delta;
        if (!(std::fabs(delta) > 1e-15 * (1 + std::fabs(tau)))) break;
    }
    return tau;
}

}  // namespace

void TransverseMercator::ForwardRadians(double latitude, double l, double& easting,
                                        double& northing) const {
    detail::BeginFloatingPointCheck(latitude, l);
    const double tauPrime = ConformalTangent(Math::tan(latitude), e2_);
    const double cosL = Math::cos(l);
    const double xiPrime = Math::atan2(tauPrime, cosL);
    const double etaPrime = Asinh(Math::sin(l) / Math::sqrt(tauPrime * tauPrime + cosL * cosL));
    const Complex sum = SineSeries(alpha_, xiPrime, etaPrime);
    easting = falseEasting_ + scaledRadius_ * (etaPrime + sum.im);
    northing = scaledRadius_ * (xiPrime + sum.re);
    detail::EndFloatingPointCheck(easting, northing);
}

void TransverseMercator::ReverseRadians(double easting, double northing, double& latitude,
                                        double& l) const {
    detail::BeginFloatingPointCheck(easting, northing);
    const double xi = northing / scaledRadius_;
    const double eta = (easting - falseEasting_) / scaledRadius_;
    const Complex sum = SineSeries(beta_, xi, eta);
    const double xiPrime = xi - sum.re;
    const double etaPrime = eta - sum.im;
    const double sinhEta = Sinh(etaPrime);
    const double cosXi = Math::cos(xiPrime);
    const double tauPrime = Math::sin(xiPrime) / Math::sqrt(sinhEta * sinhEta + cosXi * cosXi);
    latitude = Math::atan(GeographicTangent(tauPrime, e2_));
    l = Math::atan2(sinhEta, cosXi);
    detail::EndFloatingPointCheck(latitude, l);
}

void TransverseMercator::Forward(double centralMeridian, double latitude, double longitude,
                                 double& easting, double& northing) const {
    ForwardRadians(latitude * RadiansPerDegree, (longitude - centralMeridian) * RadiansPerDegree,
                   easting, northing);
}

void TransverseMercator::Reverse(double centralMeridian, double easting, double northing,
                                 double& latitude, double& longitude) const {
    double l = 0;
    ReverseRadians(easting, northing, latitude, l);
    latitude = latitude * DegreesPerRadian;
    longitude = l * DegreesPerRadian + centralMeridian;
}

}  // namespace Geodesy
