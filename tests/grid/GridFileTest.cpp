// Where a grid file is looked for, and what the windows call it.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExpectError.hpp"
#include "ScopedEnvironment.hpp"
#include "TempFolder.hpp"
#include "geodesy/RuntimeError.hpp"
#include "grid/GridFile.hpp"
#include "platform/Files.hpp"

namespace Grid {
namespace {

// The places with "/" between folder and name: each system joins with its own separator,
// which the platform's path tests check; these tests are about the places and their order.
std::vector<std::string> WithSlashes(std::vector<std::string> places) {
    for (std::string& place : places) std::replace(place.begin(), place.end(), '\\', '/');
    return places;
}

// `places` and, last, the file in the system's folder of PROJ's data where it has one
// (KORVAN_SYSTEM_PROJ_DATA, set by the build for each system: none on Windows).
std::vector<std::string> AndSystemFolder(std::vector<std::string> places, const std::string& name) {
    const std::string system = KORVAN_SYSTEM_PROJ_DATA;
    if (!system.empty()) places.push_back(system + "/" + name);
    return places;
}

// PROJ_DATA's folders joined with this system's separator (":" or ";").
std::string SearchPath(std::initializer_list<std::string> folders) {
    std::string path;
    for (const std::string& folder : folders) {
        if (!path.empty()) path += Platform::SearchPathSeparator();
        path += folder;
    }
    return path;
}

TEST(GridFile, ANameIsLookedForBesideTheProgramThenInProjDataThenInTheSystemFolder) {
    const std::string folders = SearchPath({"/a/proj", "", "/b/proj"});
    const Testing::ScopedEnvironment data("PROJ_DATA", folders.c_str());
    EXPECT_EQ(WithSlashes(GridCandidates("BETA2007.gsb", "/opt/korvan")),
              AndSystemFolder(
                  {"/opt/korvan/BETA2007.gsb", "/a/proj/BETA2007.gsb", "/b/proj/BETA2007.gsb"},
                  "BETA2007.gsb"));

    const Testing::ScopedEnvironment none("PROJ_DATA", nullptr);
    EXPECT_EQ(WithSlashes(GridCandidates("BETA2007.gsb", "/")),
              AndSystemFolder({"/BETA2007.gsb"}, "BETA2007.gsb"));
}

TEST(GridFile, APathIsTakenAsItIs) {
    const Testing::ScopedEnvironment data("PROJ_DATA", "/a/proj");
    EXPECT_EQ(GridCandidates("grids/BETA2007.gsb", "/opt/korvan"),
              std::vector<std::string>{"grids/BETA2007.gsb"});
    EXPECT_EQ(GridCandidates("/srv/BETA2007.gsb", "/opt/korvan"),
              std::vector<std::string>{"/srv/BETA2007.gsb"});
}

// A grid named in a settings file is the user's statement relative to that file, wherever the
// program runs from; one given on the command line is relative to the working folder.
TEST(GridFile, ANameFromASettingsFileIsTakenFromItsFolder) {
    const Testing::ScopedEnvironment data("PROJ_DATA", "/a/proj");
    EXPECT_EQ(WithSlashes(GridCandidates("grids/BETA2007.gsb", "/opt/korvan", "/home/u/.config")),
              std::vector<std::string>{"/home/u/.config/grids/BETA2007.gsb"});
    EXPECT_EQ(WithSlashes(GridCandidates("BETA2007.gsb", "/opt/korvan", "/home/u/.config")),
              AndSystemFolder({"/home/u/.config/BETA2007.gsb", "/opt/korvan/BETA2007.gsb",
                               "/a/proj/BETA2007.gsb"},
                              "BETA2007.gsb"));
    // The settings file beside the program: its folder once.
    EXPECT_EQ(
        WithSlashes(GridCandidates("BETA2007.gsb", "/opt/korvan", "/opt/korvan")),
        AndSystemFolder({"/opt/korvan/BETA2007.gsb", "/a/proj/BETA2007.gsb"}, "BETA2007.gsb"));
    EXPECT_EQ(GridCandidates("/srv/BETA2007.gsb", "/opt/korvan", "/home/u/.config"),
              std::vector<std::string>{"/srv/BETA2007.gsb"});
}

TEST(GridFile, ARelativePathFromASettingsFileIsFoundWhateverTheWorkingFolder) {
    Testing::TempFolder settings;
    Testing::TempFolder program;
    std::filesystem::create_directory(settings.Path() / "netze");
    Testing::WriteBytes(settings.Path() / "netze" / "net.gsb", "grid");
    const std::string found =
        LocateGrid("netze/net.gsb", program.Path().string(), settings.Path().string());
    EXPECT_TRUE(std::filesystem::equivalent(found, settings.Path() / "netze" / "net.gsb")) << found;
}

TEST(GridFile, TheFirstPlaceThatHoldsTheFileWins) {
    Testing::TempFolder program;
    Testing::TempFolder first;
    Testing::TempFolder second;
    Testing::WriteBytes(second.Path() / "net.gsb", "second");
    const std::string data = SearchPath({first.Path().string(), second.Path().string()});
    const Testing::ScopedEnvironment scoped("PROJ_DATA", data.c_str());
    EXPECT_EQ(LocateGrid("net.gsb", program.Path().string()), second.File("net.gsb"));

    Testing::WriteBytes(program.Path() / "net.gsb", "beside the program");
    EXPECT_EQ(LocateGrid("net.gsb", program.Path().string()), program.File("net.gsb"));

    // A folder of that name is no grid file.
    std::filesystem::create_directory(first.Path() / "dir.gsb");
    EXPECT_THROW(static_cast<void>(LocateGrid("dir.gsb", program.Path().string())),
                 Geodesy::RuntimeError);
}

// Windows' narrow paths are not UTF-8: a folder outside the ANSI code page must still work.
TEST(GridFile, AProgramFolderWithUmlautsAndBlanksIsLookedIn) {
    Testing::TempFolder root;
    const std::string folder =
        Platform::JoinPath(Platform::Utf8Path(root.Path()), "Pr\u00FCf Ordner \u00E4\u00F6\u00FC");
    const std::string grid = Platform::JoinPath(folder, "net.gsb");
    std::filesystem::create_directory(Platform::FilesystemPath(folder));
    Testing::WriteBytes(Platform::FilesystemPath(grid), "beside the program");
    const Testing::ScopedEnvironment none("PROJ_DATA", nullptr);
    EXPECT_EQ(LocateGrid("net.gsb", folder), grid);
}

TEST(GridFile, AMissingFileIsAnErrorNamingTheFileAndEveryPlaceLookedAt) {
    Testing::TempFolder program;
    const Testing::ScopedEnvironment data("PROJ_DATA", "/nowhere/proj");
    std::string description;
    ASSERT_TRUE(Testing::RaisesError(
        1003, [&] { (void)LocateGrid("fehlt.gsb", program.Path().string()); }, &description));
    std::string expected =
        "Die Gitterdatei \u201E"
        "fehlt.gsb\u201C wurde nicht gefunden; gesucht: " +
        program.File("fehlt.gsb") + ", /nowhere/proj/fehlt.gsb";
    for (const std::string& system : AndSystemFolder({}, "fehlt.gsb")) expected += ", " + system;
    EXPECT_EQ(WithSlashes({description}).front(), WithSlashes({expected}).front());
}

TEST(GridFile, TitleOfTheGrid) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"BETA2007.gsb", "BeTA2007"},
        {"/data/beta2007.GSB", "BeTA2007"},
        {"/data/NTv2_0.gsb", "NTv2_0"},
        {"netz", "netz"},
        {"/data/Pr\u00FCf Ordner/Netz \u00E4.gsb", "Netz \u00E4"},
    };
    for (const auto& [name, title] : cases) EXPECT_EQ(GridTitle(name), title) << name;
}

}  // namespace
}  // namespace Grid
