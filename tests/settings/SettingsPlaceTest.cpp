// Which GPS.ini is in force: beside the executable when the program may write its folder,
// otherwise the user's own, which starts from the one beside the executable. The folders are
// real and their rights apply: when the tests run as root, they act as an ordinary user.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "OrdinaryUser.hpp"
#include "ScopedEnvironment.hpp"
#include "SettingsTesting.hpp"
#include "TempFolder.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "platform/Files.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsFile.hpp"
#include "settings/SettingsPlace.hpp"

namespace Settings {
namespace {

namespace fs = std::filesystem;
using Geodesy::ShiftParameterSet;
using Testing::AsOrdinaryUser;
using Testing::ReadBytes;
using Testing::ScopedEnvironment;
using Testing::TempFolder;
using Testing::WriteBytes;

constexpr fs::perms WriteProtected = fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms ReadOnlyFile =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// A program folder "bin" and a configuration folder "config" in a fresh folder that the
// ordinary user may enter.
class Folders {
  public:
    Folders() {
        fs::permissions(root_.Path(), fs::perms::all);
        fs::create_directory(Bin());
        fs::create_directory(Config());
        fs::permissions(Bin(), fs::perms::all);
        fs::permissions(Config(), fs::perms::all);
    }
    [[nodiscard]] fs::path Bin() const { return root_.Path() / "bin"; }
    [[nodiscard]] fs::path Config() const { return root_.Path() / "config"; }
    [[nodiscard]] std::string Beside() const { return (Bin() / "GPS.ini").string(); }
    [[nodiscard]] std::string UsersFile() const { return (Config() / "Korvan/GPS.ini").string(); }

  private:
    TempFolder root_;
};

enum class BesideFile { None, Writable, WriteProtected };
enum class Where { Beside, UsersFile };

struct PlaceCase {
    const char* name;
    bool folderWritable;  // may the user create files in the program's folder?
    BesideFile beside;    // the GPS.ini beside the executable
    bool usersFileExists;
    bool hasHome;    // is a user's configuration folder known?
    Where file;      // expected: the file in force, where saves go
    Where readFrom;  // expected: the file the values come from now
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaceTable : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTable, ChoosesTheFileInForce) {
    const PlaceCase& c = GetParam();
    Folders folders;
    if (c.beside != BesideFile::None) {
        WriteBytes(folders.Beside(), "[GPS]\ndx=1\n");
        fs::permissions(folders.Beside(), c.beside == BesideFile::Writable
                                              ? fs::perms::owner_all | fs::perms::group_all |
                                                    fs::perms::others_read | fs::perms::others_write
                                              : ReadOnlyFile);
    }
    if (c.usersFileExists) {
        fs::create_directories(folders.Config() / "Korvan");
        WriteBytes(folders.UsersFile(), "[GPS]\ndx=2\n");
    }
    if (!c.folderWritable) fs::permissions(folders.Bin(), WriteProtected);
    const std::string usersFile = c.hasHome ? folders.UsersFile() : std::string();
    auto path = [&](Where where) {
        return where == Where::Beside ? folders.Beside() : folders.UsersFile();
    };

    SettingsPlace place;
    {
        AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready()) << "cannot act as an ordinary user";
        place = SettingsFileInForce(folders.Bin().string(), usersFile);
    }
    EXPECT_EQ(place.file, path(c.file));
    EXPECT_EQ(place.readFrom, path(c.readFrom));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PlaceTable, testing::Values(
    //        name                               folder  beside                      user's  home   file              readFrom
    PlaceCase{"WritableFolderWithoutFile",       true,  BesideFile::None,           false,  true,  Where::Beside,    Where::Beside},
    PlaceCase{"WritableFolderBeatsUsersFile",    true,  BesideFile::Writable,       true,   true,  Where::Beside,    Where::Beside},
    PlaceCase{"WritableFolderProtectedFile",     true,  BesideFile::WriteProtected, false,  true,  Where::Beside,    Where::Beside},
    PlaceCase{"ProtectedFolderWithoutFile",      false, BesideFile::None,           false,  true,  Where::UsersFile, Where::UsersFile},
    PlaceCase{"ProtectedFolderSeedsUsersFile",   false, BesideFile::WriteProtected, false,  true,  Where::UsersFile, Where::Beside},
    PlaceCase{"ProtectedFolderWritableFile",     false, BesideFile::Writable,       false,  true,  Where::Beside,    Where::Beside},
    PlaceCase{"ProtectedFolderUsersFileExists",  false, BesideFile::WriteProtected, true,   true,  Where::UsersFile, Where::UsersFile},
    PlaceCase{"ProtectedFolderNoHome",           false, BesideFile::WriteProtected, false,  false, Where::Beside,    Where::Beside}),
    testing::PrintToStringParamName());
// clang-format on

// Deciding must not write into the program's folder when it need not: with a writable GPS.ini
// there, no probe file is made (making and removing one would move the folder's time).
TEST(SettingsPlace, AWritableFileBesideTheProgramNeedsNoProbe) {
    Folders folders;
    WriteBytes(folders.Beside(), "[GPS]\ndx=1\n");
    const fs::file_time_type earlier = fs::last_write_time(folders.Bin()) - std::chrono::hours(1);
    fs::last_write_time(folders.Bin(), earlier);

    const SettingsPlace place = SettingsFileInForce(folders.Bin().string(), folders.UsersFile());
    EXPECT_EQ(place.file, folders.Beside());
    EXPECT_EQ(fs::last_write_time(folders.Bin()), earlier);
}

struct ConfigCase {
    const char* name;
    const char* xdgConfigHome;  // nullptr: unset
    const char* home;
    const char* expected;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigFolderTable : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFolderTable, FollowsTheBaseDirectoryRules) {
    const ConfigCase& c = GetParam();
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    const ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(Platform::UserConfigFolder(), c.expected);
    EXPECT_EQ(UserSettingsFile(), std::string(c.expected) + "/Korvan/GPS.ini");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ConfigFolderTable, testing::Values(
    //         name                   XDG_CONFIG_HOME  HOME          expected
    ConfigCase{"XdgConfigHome",        "/srv/cfg",      "/home/anna", "/srv/cfg"},
    ConfigCase{"UnsetGivesHomeConfig", nullptr,         "/home/anna", "/home/anna/.config"},
    ConfigCase{"EmptyIsUnset",         "",              "/home/anna", "/home/anna/.config"},
    ConfigCase{"RelativeIsIgnored",    "cfg",           "/home/anna", "/home/anna/.config"},
    ConfigCase{"HomeIsRoot",           nullptr,         "/",          "/.config"}),
    testing::PrintToStringParamName());
// clang-format on

// Keeps the process-wide settings state as a test found it.
class InstalledProgram : public Testing::WithSettingsInForce {
  protected:
    Folders folders_;
};

TEST_F(InstalledProgram, UsersFileStartsFromTheFileBesideAndTakesOverOnTheFirstSave) {
    WriteBytes(folders_.Beside(), "; for all users\n[GPS]\ndx=600\ndm=1.5\n");
    fs::permissions(folders_.Bin(), WriteProtected);
    const std::string besideBefore = ReadBytes(folders_.Beside());
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", folders_.Config().c_str());
    ASSERT_EQ(UserSettingsFile(), folders_.UsersFile());

    AsOrdinaryUser user;
    ASSERT_TRUE(user.Ready()) << "cannot act as an ordinary user";
    const SettingsPlace first = SettingsFileInForce(folders_.Bin().string(), UserSettingsFile());
    ASSERT_EQ(first.readFrom, folders_.Beside());
    const ShiftParameterSet seeded = ReadSettingsFile(first.readFrom).parameters;
    EXPECT_EQ(seeded.dx, 600.0);
    EXPECT_EQ(seeded.dm, 1.5);
    EXPECT_EQ(seeded.dy, 81.35);  // missing there: the default

    inForce_.iniPath = first.file;
    inForce_.parameters = seeded;
    inForce_.parameters.dz = 400.25;
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);

    // The save made the folders, for the user alone, and left the file beside as it was.
    struct stat folder {};
    ASSERT_EQ(::stat((folders_.Config() / "Korvan").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    EXPECT_EQ(ReadBytes(folders_.Beside()), besideBefore);

    const SettingsPlace second = SettingsFileInForce(folders_.Bin().string(), UserSettingsFile());
    EXPECT_EQ(second, (SettingsPlace{folders_.UsersFile(), folders_.UsersFile()}));
    const ShiftParameterSet reloaded = ReadSettingsFile(second.readFrom).parameters;
    EXPECT_EQ(reloaded, inForce_.parameters);
    EXPECT_EQ(reloaded.dx, 600.0);
    EXPECT_EQ(reloaded.dz, 400.25);
}

TEST_F(InstalledProgram, AConfigFolderThatCannotBeMadeIsReported) {
    WriteBytes(folders_.Config() / "Korvan", "a file, not a folder");
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", folders_.Config().c_str());
    inForce_.iniPath = UserSettingsFile();
    const auto failure = SaveSettings(inForce_);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->reason.find(inForce_.iniPath), std::string::npos) << failure->reason;
    EXPECT_NE(failure->reason.find("Ordner anlegen"), std::string::npos) << failure->reason;
}

}  // namespace
}  // namespace Settings
