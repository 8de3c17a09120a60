/*
 * Classifies a Gauss-Krüger point by testing it against DhdnArea, first as given and then with
 * easting and northing exchanged; a not-a-number value fails every comparison and so lies outside.
 */
#include "Plausibility.hpp"

#include "geodesy/GaussKrueger.hpp"

namespace Core {

bool InDhdnArea(double easting, double northing) noexcept {
    // Only the rectangle of the easting's own zone can match.
    const double zone = Geodesy::GaussKruegerZoneOf(easting);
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
