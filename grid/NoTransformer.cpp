// The grid method in a build without PROJ: every use says so.

#include "GridShift.hpp"
#include "geodesy/RuntimeError.hpp"

namespace Grid {

// The constructor always throws, so no Transformer is ever built here and this Impl is never made.
struct Transformer::Impl {
    std::string path;
    Frame frame;
};

// Lets callers learn that grids are unsupported without constructing a Transformer.
bool Available() {
    return false;
}

std::string ProjVersion() {
    return {};
}

std::optional<Extent> ExtentOf(const std::string& /*path*/) {
    return std::nullopt;
}

// Throws NoGridSupport before impl_ is made, so Path, GaussKruegerFrame and the conversions below
// are never reached on an object.
Transformer::Transformer(const std::string& /*path*/, Frame /*frame*/) {
    throw Geodesy::RuntimeError(Geodesy::ErrorNumber::NoGridSupport);
}

Transformer::~Transformer() = default;

const std::string& Transformer::Path() const noexcept {
    return impl_->path;
}

const Frame& Transformer::GaussKruegerFrame() const noexcept {
    return impl_->frame;
}

void Transformer::GK2ETRS(double, double, double&, double&) {
    throw Geodesy::RuntimeError(Geodesy::ErrorNumber::NoGridSupport);
}

double Transformer::EllipsoidalHeight(double, double, double) {
    throw Geodesy::RuntimeError(Geodesy::ErrorNumber::NoGridSupport);
}

double Transformer::NormalHeight(double, double, double) {
    throw Geodesy::RuntimeError(Geodesy::ErrorNumber::NoGridSupport);
}

void Transformer::ETRS2GK(double, double, std::optional<int>, double&, double&) {
    throw Geodesy::RuntimeError(Geodesy::ErrorNumber::NoGridSupport);
}

}  // namespace Grid
