#include "Plausibility.hpp"

#include <cmath>

namespace Core {

bool InDhdnArea(double easting, double northing) noexcept {
    const double zone = std::floor(easting / 1000000);
    for (const GaussKruegerRectangle& r : DhdnArea) {
        if (zone == r.zone && easting >= r.eastingMin && easting <= r.eastingMax &&
            northing >= r.northingMin && northing <= r.northingMax) {
            return true;
        }
    }
    return false;
}

Plausibility GaussKruegerPlausibility(double easting, double northing) noexcept {
    if (InDhdnArea(easting, northing)) return Plausibility::InArea;
    if (InDhdnArea(northing, easting)) return Plausibility::Swapped;
    return Plausibility::OutsideArea;
}

}  // namespace Core
