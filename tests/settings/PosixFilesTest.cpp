// Paths and permissions of GPS.ini as POSIX systems have them.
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

// A bare executable name gives "." as its folder and "./GPS.ini"; one directly under the root
// gives "/" and "/GPS.ini" with no doubled slash. Each row's test name is made from its executable
// text by Testing::NameOfText.
INSTANTIATE_TEST_SUITE_P(
    Executables, PathTable,
    testing::Values(PathCase{"/opt/korvan/korvan", "/opt/korvan", "/opt/korvan/GPS.ini"},
                    PathCase{"/korvan", "/", "/GPS.ini"}, PathCase{"korvan", ".", "./GPS.ini"}),
    [](const auto& info) { return Testing::NameOfText(info.param.executable); });

TEST(WriteProfile, KeepsThePermissionsOfTheOldFile) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, "[GPS]\ndx=1\n");
    // The mode set here (owner read and write, group read) is the one the check below expects
    // back, so a save that puts a new file in place must give it the old file's mode.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Testing::WriteSetting("GPS", "dx", "2", path), std::nullopt);
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace Settings
