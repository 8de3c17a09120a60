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

/// The name of the folder of the user's own grids, beside GPS.ini and in the user's settings
/// folder.
inline constexpr std::string_view UserGridFolderName = "Gitter";

/// The folders whose grids the official method may take, in order: the grids the package ships
/// (`<programFolder>/grids`, and `<programFolder>/../share/korvan/grids` of an installation under
/// a prefix), the folder "Gitter" in each of `settingsFolders`, then the folders of PROJ's data
/// (PROJ_DATA and the system's, as for GridCandidates), and last `extraFolders`.
[[nodiscard]] std::vector<std::string> GridShelves(
    std::string_view programFolder, const std::vector<std::string>& settingsFolders,
    const std::vector<std::string>& extraFolders = {});

/// The grid files in `folders` (".gsb" and ".tif", any letter case; no subfolders), each file
/// name once: where a name is in several folders the first folder's file is taken. Folders
/// that do not exist are passed over.
[[nodiscard]] std::vector<std::string> FindGridFiles(const std::vector<std::string>& folders);

/// What the windows call the grid: "BeTA2007" for BETA2007.gsb (any letter case), otherwise
/// the file's name without folder and extension.
[[nodiscard]] std::string GridTitle(std::string_view nameOrPath);

}  // namespace Grid
