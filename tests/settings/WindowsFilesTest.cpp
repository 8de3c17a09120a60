// Paths and the read-only bit of GPS.ini as Windows has them.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathTable.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"
#include "WriteSetting.hpp"
#include "platform/Files.hpp"
#include "settings/PrivateProfile.hpp"

namespace Settings {
namespace {

using Testing::TempFolder;
using Testing::WriteBytes;

// Each case pairs an executable with the folder and GPS.ini path expected from it: a drive root
// keeps its backslash ("C:\\" gives "C:\\GPS.ini", not "C:\\\\GPS.ini"), a bare name falls back to
// ".", and mixed slashes stay as given.
INSTANTIATE_TEST_SUITE_P(
    Executables, PathTable,
    testing::Values(PathCase{"C:\\Programme\\Korvan\\korvan.exe", "C:\\Programme\\Korvan",
                             "C:\\Programme\\Korvan\\GPS.ini"},
                    PathCase{"D:\\Vermessung/Prüf Ordner\\korvan.exe", "D:\\Vermessung/Prüf Ordner",
                             "D:\\Vermessung/Prüf Ordner\\GPS.ini"},
                    PathCase{"C:\\korvan.exe", "C:\\", "C:\\GPS.ini"},
                    PathCase{"\\\\server\\share\\korvan.exe", "\\\\server\\share",
                             "\\\\server\\share\\GPS.ini"},
                    PathCase{"korvan.exe", ".", ".\\GPS.ini"}),
    [](const auto& info) { return Testing::NameOfText(info.param.executable); });

TEST(WriteProfile, RefusesAReadOnlyFileAndLeavesIt) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, "[GPS]\ndx=1\n");
    // Clearing every write bit is how std::filesystem sets the read-only attribute on Windows.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // A returned value is the reported failure; nullopt would mean the write went through.
    EXPECT_NE(Testing::WriteSetting("GPS", "dx", "2", path), std::nullopt);
    EXPECT_EQ(Testing::ReadBytes(path), "[GPS]\ndx=1\n");
}

TEST(WriteProfile, ReplacesAnExistingFileInAFolderWithUmlautsAndBlanks) {
    TempFolder folder;
    // Umlauts and blanks in the folder name test that the path reaches Windows intact, not split
    // or re-encoded.
    const std::filesystem::path sub = folder.Path() / std::filesystem::path(u8"Prüf Ordner äöü");
    std::filesystem::create_directory(sub);
    const std::u8string utf8 = (sub / "GPS.ini").u8string();
    // Copying the u8string byte for byte gives a std::string holding UTF-8.
    const std::string path(utf8.begin(), utf8.end());  // the program's paths are UTF-8
    ASSERT_EQ(Testing::WriteSetting("GPS", "dx", "1", path), std::nullopt);
    ASSERT_EQ(Testing::WriteSetting("GPS", "dx", "2", path), std::nullopt);  // over the first
    // Only dx=2 remains, so the second write replaced the key instead of adding one; reading
    // through the filesystem path checks the file under its real name.
    EXPECT_EQ(Testing::ReadBytes(sub / "GPS.ini"), "[GPS]\ndx=2\n");
}

}  // namespace
}  // namespace Settings
