#include "GridFile.hpp"

#include <algorithm>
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

namespace {

// The folders of PROJ's data: PROJ_DATA's, then the system's.
std::vector<std::string> ProjDataFolders() {
    std::vector<std::string> folders;
    if (const char* data = std::getenv("PROJ_DATA"); data != nullptr) {
        std::string_view rest(data);
        while (!rest.empty()) {
            const std::size_t end = rest.find(Platform::SearchPathSeparator());
            const std::string_view folder = rest.substr(0, end);
            if (!folder.empty()) folders.emplace_back(folder);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }
    if (std::string system = Platform::SystemProjDataFolder(); !system.empty())
        folders.push_back(std::move(system));
    return folders;
}

bool IsGridFileName(std::string_view name) {
    const auto endsWith = [&](std::string_view suffix) {
        return name.size() > suffix.size() &&
               TextRules::EqualIgnoringAsciiCase(name.substr(name.size() - suffix.size()), suffix);
    };
    return endsWith(".gsb") || endsWith(".tif");
}

}  // namespace

std::vector<std::string> GridShelves(std::string_view programFolder,
                                     const std::vector<std::string>& settingsFolders,
                                     const std::vector<std::string>& extraFolders) {
    std::vector<std::string> folders{
        Platform::JoinPath(programFolder, "grids"),
        Platform::JoinPath(Platform::JoinPath(programFolder, ".."), "share/korvan/grids")};
    for (const std::string& folder : settingsFolders) {
        if (!folder.empty()) folders.push_back(Platform::JoinPath(folder, UserGridFolderName));
    }
    for (std::string& folder : ProjDataFolders()) folders.push_back(std::move(folder));
    folders.insert(folders.end(), extraFolders.begin(), extraFolders.end());
    return folders;
}

std::vector<std::string> FindGridFiles(const std::vector<std::string>& folders) {
    std::vector<std::string> files;
    std::vector<std::string> names;
    for (const std::string& folder : folders) {
        std::error_code error;
        std::filesystem::directory_iterator entries(Platform::FilesystemPath(folder), error);
        if (error) continue;
        std::vector<std::string> here;
        for (const auto& entry : entries) {
            std::error_code fileError;
            if (!entry.is_regular_file(fileError)) continue;
            const std::string name = Platform::Utf8Path(entry.path().filename());
            if (IsGridFileName(name)) here.push_back(name);
        }
        std::sort(here.begin(), here.end());  // the same order on every system
        for (const std::string& name : here) {
            bool seen = false;
            for (const std::string& known : names)
                seen = seen || TextRules::EqualIgnoringAsciiCase(known, name);
            if (seen) continue;
            names.push_back(name);
            files.push_back(Platform::JoinPath(folder, name));
        }
    }
    return files;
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
