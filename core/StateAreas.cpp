// Whether a point lies far outside a state: inside none of its outline's rings (or inside one
// of its holes), and farther than StateBorderMargin from every edge.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "StateOutlines.hpp"
#include "Systems.hpp"
#include "geodesy/Constants.hpp"

namespace Core {

namespace {

using detail::OutlineCorner;

// Metres per degree of latitude, near enough for a margin of kilometres.
constexpr double kMetresPerDegree = 111200;

// The ring that starts at `first`: up to the next ring or state.
std::span<const OutlineCorner> RingAt(std::span<const OutlineCorner> all, std::size_t first) {
    std::size_t end = first + 1;
    while (end < all.size() && all[end].state == all[first].state &&
           all[end].ring == all[first].ring)
        ++end;
    return all.subspan(first, end - first);
}

// Even-odd rule: whether a ray eastwards from the point crosses the ring an odd number of times.
bool InsideRing(std::span<const OutlineCorner> ring, double latitude, double longitude) {
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const OutlineCorner& a = ring[i];
        const OutlineCorner& b = ring[j];
        if ((a.latitude > latitude) != (b.latitude > latitude)) {
            const double crossing = a.longitude + (latitude - a.latitude) /
                                                      (b.latitude - a.latitude) *
                                                      (b.longitude - a.longitude);
            if (longitude < crossing) inside = !inside;
        }
    }
    return inside;
}

// The distance in metres from the point to the ring's nearest edge, on a plane that keeps
// distances true near the point's latitude.
double DistanceToRing(std::span<const OutlineCorner> ring, double latitude, double longitude) {
    const double east = std::cos(latitude * Geodesy::RadiansPerDegree) * kMetresPerDegree;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const double ax = (ring[j].longitude - longitude) * east;
        const double ay = (ring[j].latitude - latitude) * kMetresPerDegree;
        const double bx = (ring[i].longitude - longitude) * east;
        const double by = (ring[i].latitude - latitude) * kMetresPerDegree;
        const double dx = bx - ax;
        const double dy = by - ay;
        const double length = dx * dx + dy * dy;
        double t = length > 0 ? -(ax * dx + ay * dy) / length : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double x = ax + t * dx;
        const double y = ay + t * dy;
        nearest = std::min(nearest, std::sqrt(x * x + y * y));
    }
    return nearest;
}

// The rings of each state, found once: where each starts in StateOutlines() and its length.
struct Ring {
    std::size_t first, count;
    bool hole;
};

const std::vector<Ring>& RingsOf(State state) {
    static const std::array<std::vector<Ring>, 17> rings = [] {
        std::array<std::vector<Ring>, 17> found;
        const std::span<const OutlineCorner> all = detail::StateOutlines();
        for (std::size_t at = 0; at < all.size();) {
            const std::span<const OutlineCorner> ring = RingAt(all, at);
            if (ring.size() >= 3) {
                found[static_cast<std::size_t>(ring.front().state)].push_back(
                    {at, ring.size(), ring.front().hole});
            }
            at += ring.size();
        }
        return found;
    }();
    return rings[static_cast<std::size_t>(state)];
}

}  // namespace

bool FarOutside(State state, double latitude, double longitude) {
    if (state == State::None) return false;
    const std::vector<Ring>& rings = RingsOf(state);
    const std::span<const OutlineCorner> all = detail::StateOutlines();
    const auto corners = [&](const Ring& ring) { return all.subspan(ring.first, ring.count); };
    bool inside = false;
    for (const Ring& ring : rings) {
        if (InsideRing(corners(ring), latitude, longitude)) inside = !ring.hole;
    }
    if (inside || rings.empty()) return false;
    for (const Ring& ring : rings) {
        if (DistanceToRing(corners(ring), latitude, longitude) <= StateBorderMargin) return false;
    }
    return true;
}

}  // namespace Core
