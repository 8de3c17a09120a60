#pragma once

// Whether a Gauss-Krüger point can be a point of the DHDN: Germany with a margin of about
// 50 km, in the zones 2 to 5 that Germany uses. Points outside still convert; the front ends
// only point them out, since a swapped or mistyped coordinate converts without any error.

#include <array>

namespace Core {

/// What a Gauss-Krüger point looks like to a German user.
enum class Plausibility {
    InArea,       ///< within the DHDN area
    OutsideArea,  ///< outside it, and swapping easting and northing does not help either
    Swapped,      ///< outside it, but easting and northing swapped would lie within
};

/// The DHDN area as one rectangle per zone, in that zone's coordinates (metres, easting with
/// the zone number).
struct GaussKruegerRectangle {
    int zone;
    double eastingMin;
    double eastingMax;
    double northingMin;
    double northingMax;
};

/// The rectangles of zones 2 to 5: the bounding rectangles of latitude 46.82°–55.51° and
/// longitude 5.17°–15.74° (Germany's extreme points 47.27° N, 55.06° N, 5.87° E, 15.04° E with
/// about 50 km around them), taken no further than 7.5° from the zone's central meridian; from
/// PROJ's cct (tmerc on the Bessel ellipsoid, 400 points along each edge), rounded outwards to
/// the kilometre. An easting belongs to the zone of its millions only, so the parts beyond a
/// zone's millions never match.
// clang-format off
inline constexpr std::array<GaussKruegerRectangle, 4> DhdnArea{{
    // zone  easting              northing
    {2,      2436000, 3073000,    5186000, 6179000},
    {3,      3207000, 4015000,    5186000, 6175000},
    {4,      3978000, 4786000,    5186000, 6175000},
    {5,      4927000, 5557000,    5186000, 6179000},
}};
// clang-format on

/// Whether the point (easting with the zone number, northing; metres) lies in DhdnArea.
[[nodiscard]] bool InDhdnArea(double easting, double northing) noexcept;

/// InArea for a point in DhdnArea; otherwise Swapped when (northing, easting) lies in it, else
/// OutsideArea. Not-a-number and infinite values lie outside.
[[nodiscard]] Plausibility GaussKruegerPlausibility(double easting, double northing) noexcept;

}  // namespace Core
