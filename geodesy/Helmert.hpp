#pragma once

// The seven-parameter Helmert transformation of EPSG's position-vector convention (method
// 1033/9606), as EPSG publishes the transformations of 42/83, RD/83 and PD/83 to ETRS89:
//
//     X′ = T + (1 + s·10⁻⁶) · R · X,   R = ((1, −rz, ry), (rz, 1, −rx), (−ry, rx, 1))
//
// with the small-angle rotation matrix that the parameters were fitted with. The way back is
// X = Rᵀ · (X′ − T) / (1 + s·10⁻⁶), as PROJ's helmert step inverts it, so that a path and its
// way back agree with PROJ's to well below a millimetre.
//
// The user's seven parameters of the DHDN path keep their own convention (ShiftXYZ in
// Datum.hpp).

#include "Constants.hpp"

namespace Geodesy {

/// The parameters as published: translations in metres, rotations in arc seconds, scale in
/// parts per million.
struct HelmertParameters {
    double tx = 0, ty = 0, tz = 0;
    double rx = 0, ry = 0, rz = 0;
    double ppm = 0;
};

class Helmert {
  public:
    /// Converts the units once: arc seconds to radians (with Pi), ppm to a factor.
    constexpr explicit Helmert(const HelmertParameters& p)
        : t_{p.tx, p.ty, p.tz},
          rx_(p.rx * (Pi / 648000)),
          ry_(p.ry * (Pi / 648000)),
          rz_(p.rz * (Pi / 648000)),
          scale_(1 + p.ppm / 1000000) {}

    /// Earth-centred cartesian coordinates (metres) of the source datum to those of the target.
    /// @throws RuntimeError on a floating-point fault.
    void Forward(double X, double Y, double Z, double& Xt, double& Yt, double& Zt) const;

    /// The way back: target to source.
    /// @throws RuntimeError on a floating-point fault.
    void Reverse(double Xt, double Yt, double Zt, double& X, double& Y, double& Z) const;

  private:
    double t_[3];
    double rx_, ry_, rz_;  // radians
    double scale_;
};

}  // namespace Geodesy
