#pragma once

// The default datum-shift parameter set (Bessel → WGS84): what the program uses when GPS.ini
// holds nothing else, and the set of every worked example in the tests and benchmarks.

#include "geodesy/ShiftParameters.hpp"

namespace Testing {

// clang-format off
inline constexpr Geodesy::ShiftParameterSet DefaultParameters{
    .dx = 591.28, .dy = 81.35, .dz = 396.39,      // metres
    .dm = 9.822,                                  // ppm
    .rotx = -1.477, .roty = 0.0736, .rotz = 1.458  // arc seconds
};
// clang-format on

}  // namespace Testing
