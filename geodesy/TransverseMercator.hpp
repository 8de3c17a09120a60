#pragma once

// The transverse Mercator projection of any ellipsoid: UTM on GRS80, and Gauss-Krüger on
// Krassowsky (42/83) or Bessel (RD/83, PD/83).
//
// The mapping is Krüger's series in the third flattening n to order n⁶, as given by
// C. F. F. Karney, "Transverse Mercator with an accuracy of a few nanometers", J. Geodesy 85
// (2011) 475–485, eqs. (7)–(11), (35) and (36). Within 35° of longitude of the central
// meridian its error is below 5 nanometres (Karney's figure); against PROJ's tmerc and utm
// over Germany the results agree to nanometres (bench/compare-utm.py, tests/geodesy).
//
// The DHDN Gauss-Krüger path of the seven parameters does not use it: Bessel2GK keeps the
// arithmetic its published results were computed with.

#include <array>

#include "Constants.hpp"

namespace Geodesy {

class TransverseMercator {
  public:
    /// The projection of `ellipsoid` (its a and 1/f are used), with `scale` on the central
    /// meridian (1 for Gauss-Krüger, 0.9996 for UTM) and the false easting `falseEasting`
    /// (metres, the zone number in front included where a system writes it there), no false
    /// northing.
    constexpr TransverseMercator(const Ellipsoid& ellipsoid, double scale, double falseEasting);

    /// Geographic to grid coordinates, degrees.
    ///
    /// @param[in]  centralMeridian degrees east.
    /// @param[in]  latitude  degrees, positive north; |latitude| < 90.
    /// @param[in]  longitude degrees, positive east; less than 90° from the central meridian.
    /// @param[out] easting   metres, false easting included.
    /// @param[out] northing  metres from the equator.
    /// @throws RuntimeError on a floating-point fault.
    void Forward(double centralMeridian, double latitude, double longitude, double& easting,
                 double& northing) const;

    /// Grid to geographic coordinates, degrees; the inverse of Forward.
    /// @throws RuntimeError on a floating-point fault.
    void Reverse(double centralMeridian, double easting, double northing, double& latitude,
                 double& longitude) const;

    /// Forward in radians: `l` is the longitude minus that of the central meridian. For the
    /// paths that hold their angles in radians between two steps.
    void ForwardRadians(double latitude, double l, double& easting, double& northing) const;

    /// Reverse in radians: `l` comes back relative to the central meridian.
    void ReverseRadians(double easting, double northing, double& latitude, double& l) const;

    /// The northing of the pole (scale · A · π/2): no northing of the projection reaches it.
    [[nodiscard]] constexpr double PoleNorthing() const { return scaledRadius_ * (Pi / 2); }

    [[nodiscard]] constexpr double FalseEasting() const { return falseEasting_; }

  private:
    double e2_;            // first eccentricity squared, f·(2 − f)
    double scaledRadius_;  // scale · rectifying radius A: metres of northing per radian of ξ
    double falseEasting_;
    std::array<double, 6> alpha_;  // conformal to rectifying (Karney eq. 35)
    std::array<double, 6> beta_;   // rectifying to conformal (eq. 36)
};

constexpr TransverseMercator::TransverseMercator(const Ellipsoid& ellipsoid, double scale,
                                                 double falseEasting)
    : e2_(0), scaledRadius_(0), falseEasting_(falseEasting), alpha_{}, beta_{} {
    const double f = 1 / ellipsoid.invF;
    const double n = f / (2 - f);  // third flattening
    e2_ = f * (2 - f);
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n3 * n;
    const double n5 = n4 * n;
    const double n6 = n5 * n;
    scaledRadius_ = scale * ellipsoid.a / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
    alpha_ = {
        n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800,
        13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360,
        61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440,
        49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600,
        34729 * n5 / 80640 - 3418889 * n6 / 1995840,
        212378941 * n6 / 319334400,
    };
    beta_ = {
        n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800,
        n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720,
        17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720,
        4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600,
        4583 * n5 / 161280 - 108847 * n6 / 3991680,
        20648693 * n6 / 638668800,
    };
}

}  // namespace Geodesy
