#include "GridFile.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "geodesy/RuntimeError.hpp"
#include "platform/Files.hpp"
#include "settings/PlainText.hpp"

namespace Grid {

std::vector<std::string> GridCandidates(std::string_view nameOrPath, std::string_view programFolder,
                                        std::string_view settingsFolder) {
    const std::filesystem::path given = Platform::FilesystemPath(nameOrPath);
    // "C:grid.gsb" has a root name but no root folder: it is no path to join a folder to.
    if (given.is_absolute() || given.has_root_path()) return {std::string(nameOrPath)};
    // The settings file is the user's statement of where the grid is: the working folder of
    // whichever program reads it means nothing there.
    if (given.has_parent_path()) {
        if (settingsFolder.empty()) return {std::string(nameOrPath)};
        return {Platform::JoinPath(settingsFolder, nameOrPath)};
    }

    std::vector<std::string> places;
    if (!settingsFolder.empty() && settingsFolder != programFolder) {
        places.push_back(Platform::JoinPath(settingsFolder, nameOrPath));
    }
    places.push_back(Platform::JoinPath(programFolder, nameOrPath));
    if (const char* data = std::getenv("PROJ_DATA"); data != nullptr) {
        std::string_view rest(data);
        while (!rest.empty()) {
            const std::size_t end = rest.find(Platform::SearchPathSeparator());
            const std::string_view folder = rest.substr(0, end);
            if (!folder.empty()) places.push_back(Platform::JoinPath(folder, nameOrPath));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    if (const std::string system = Platform::SystemProjDataFolder(); !system.empty()) {
        places.push_back(Platform::JoinPath(system, nameOrPath));
    }
    return places;
}

std::string LocateGrid(std::string_view nameOrPath, std::string_view programFolder,
                       std::string_view settingsFolder) {
    const std::vector<std::string> places =
        GridCandidates(nameOrPath, programFolder, settingsFolder);
    for (const std::string& place : places) {
        std::error_code error;
        if (std::filesystem::is_regular_file(Platform::FilesystemPath(place), error)) return place;
    }
    std::string description = "Die Gitterdatei \u201E" + std::string(nameOrPath) +
                              "\u201C wurde nicht gefunden; gesucht: ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) description += ", ";
        description += places[i];
    }
    throw Geodesy::RuntimeError(static_cast<std::int32_t>(Geodesy::ErrorNumber::GridFileMissing),
                                description);
}

std::string GridTitle(std::string_view nameOrPath) {
    const std::filesystem::path path = Platform::FilesystemPath(nameOrPath);
    const std::string file = Platform::Utf8Path(path.filename());
    if (TextRules::EqualIgnoringAsciiCase(file, BetaFileName)) return std::string(BetaTitle);
    return Platform::Utf8Path(path.stem());
}

}  // namespace Grid
