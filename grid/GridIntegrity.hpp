#pragma once

// Whether a grid file holds all the data its own header promises. PROJ reads a grid's data
// lazily, point by point, and a file cut off in a download or a copy then gives "outside the
// grid" for some points, wrong shifts for others, or libtiff's messages on the terminal. The
// structure is therefore checked before a grid is used: a damaged grid is refused by name, and
// no other grid is ever taken in its place.

#include <optional>
#include <string>

namespace Grid {

/// Why the grid file at `path` is damaged (German, without the file's name): an NTv2 file
/// (.gsb) whose subgrids reach beyond its end, or a GeoTIFF whose strips or tiles do; nothing
/// when its structure is whole, or when it is neither an NTv2 file nor a TIFF (PROJ refuses
/// such a file by itself).
[[nodiscard]] std::optional<std::string> DamageOf(const std::string& path);

}  // namespace Grid
