/*
 * Applies the Helmert mapping and its transposed inverse between a cleared and a tested
 * floating-point status, so any fault behind the three outputs raises its RuntimeError.
 */
#include "Helmert.hpp"

#include "FloatingPointCheck.hpp"

namespace Geodesy {

void Helmert::Forward(double X, double Y, double Z, double& Xt, double& Yt, double& Zt) const {
    detail::BeginFloatingPointCheck(X, Y, Z);
    Xt = t_[0] + scale_ * (X - rz_ * Y + ry_ * Z);
    Yt = t_[1] + scale_ * (rz_ * X + Y - rx_ * Z);
    Zt = t_[2] + scale_ * (-ry_ * X + rx_ * Y + Z);
    detail::EndFloatingPointCheck(Xt, Yt, Zt);
}

void Helmert::Reverse(double Xt, double Yt, double Zt, double& X, double& Y, double& Z) const {
    detail::BeginFloatingPointCheck(Xt, Yt, Zt);
    // Forward's steps are undone in reverse order: the translation is removed, the scale divided
    // out, then the transposed rotation applied.
    const double x = (Xt - t_[0]) / scale_;
    const double y = (Yt - t_[1]) / scale_;
    const double z = (Zt - t_[2]) / scale_;
    // The transposed matrix.
    X = x + rz_ * y - ry_ * z;
    Y = -rz_ * x + y + rx_ * z;
    Z = ry_ * x - rx_ * y + z;
    detail::EndFloatingPointCheck(X, Y, Z);
}

}  // namespace Geodesy
