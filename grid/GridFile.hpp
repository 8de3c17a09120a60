#pragma once

// Where a grid file is found: the name or path the user gave, the places it is looked for, and
// the grid the program offers by name.

#include <string>
#include <string_view>
#include <vector>

namespace Grid {

/// The national NTv2 grid DHDN → ETRS89 of the German surveying authorities, as Debian's
/// proj-data ships it, and the name the windows show for it.
inline constexpr std::string_view BetaFileName = "BETA2007.gsb";
inline constexpr std::string_view BetaTitle = "BeTA2007";

/// The places where `nameOrPath` is looked for, in order. `settingsFolder` is the folder of the
/// settings file that named the grid, empty for a name given elsewhere (the command line).
/// An absolute path is taken as it is; a relative path with a folder part is taken from
/// `settingsFolder` (from the working folder when it is empty); a bare name is looked for in
/// `settingsFolder`, in `programFolder`, then in each folder of the environment variable
/// PROJ_DATA, then in the system's folder of PROJ's data where it has
/// one (/usr/share/proj on Debian; none on Windows).
[[nodiscard]] std::vector<std::string> GridCandidates(std::string_view nameOrPath,
                                                      std::string_view programFolder,
                                                      std::string_view settingsFolder = {});

/// The first candidate that is a regular file.
/// @throws Geodesy::RuntimeError GridFileMissing, naming the file and every place looked at.
[[nodiscard]] std::string LocateGrid(std::string_view nameOrPath, std::string_view programFolder,
                                     std::string_view settingsFolder = {});

/// What the windows call the grid: "BeTA2007" for BETA2007.gsb (any letter case), otherwise
/// the file's name without folder and extension.
[[nodiscard]] std::string GridTitle(std::string_view nameOrPath);

}  // namespace Grid
