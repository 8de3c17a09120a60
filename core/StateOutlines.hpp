#pragma once

// The states' outlines (see StateOutlines.cpp for their source), for FarOutside.

#include <cstdint>
#include <span>

#include "Systems.hpp"

namespace Core::detail {

/// One corner of a state's outline: rings follow each other corner by corner, each closed by
/// its first corner; a hole (Bremen in Niedersachsen, Berlin in Brandenburg) is a ring of its
/// own.
struct OutlineCorner {
    State state;
    std::uint8_t ring;
    bool hole;
    double latitude;
    double longitude;
};

/// Every state's corners, state by state and ring by ring.
[[nodiscard]] std::span<const OutlineCorner> StateOutlines();

}  // namespace Core::detail
