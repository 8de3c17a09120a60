// Loads of the settings file as the file system and other programs leave it: saves of another
// process at the same time, a file that exists but cannot be read, a grid key edited by hand.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "OrdinaryUser.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/SettingsFile.hpp"

namespace Settings {
namespace {

namespace fs = std::filesystem;
using Geodesy::ShiftParameterSet;
using Testing::TempFolder;
using Testing::WriteBytes;

// Two sets that differ in every key, each with its own grid.
const ShiftParameterSet First{1, 1, 1, 1, 1, 1, 1};
const ShiftParameterSet Second{2, 2, 2, 2, 2, 2, 2};

// One process saves the two sets in turn while this one loads; every load must give one whole
// set. A load that opened the file once per key mixed them ("1 1 1 2 2 2 2"). Bounded by the
// number of saves, not by time.
TEST(SettingsLoad, ALoadDuringTheSavesOfAnotherProcessGivesOneWholeSet) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    ASSERT_EQ(WriteShiftParameters(path, First, "eins.gsb"), std::nullopt);

    constexpr int kSaves = 400;
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        for (int i = 1; i <= kSaves; ++i) {
            const bool first = i % 2 == 0;
            if (WriteShiftParameters(path, first ? First : Second, first ? "eins.gsb" : "zwei.gsb"))
                ::_exit(1);
        }
        ::_exit(0);
    }

    int firsts = 0;
    int seconds = 0;
    int mixed = 0;
    int status = 0;
    for (bool saving = true; saving;) {
        saving = ::waitpid(saver, &status, WNOHANG) == 0;
        const SettingsFileContent loaded = ReadSettingsFile(path);
        EXPECT_EQ(loaded.unreadableFile, std::nullopt);
        if (loaded.parameters == First && loaded.gridName == "eins.gsb") {
            ++firsts;
        } else if (loaded.parameters == Second && loaded.gridName == "zwei.gsb") {
            ++seconds;
        } else if (++mixed == 1) {
            ADD_FAILURE() << "a mixed set: dx " << loaded.parameters.dx << ", rotz "
                          << loaded.parameters.rotz << ", grid " << loaded.gridName;
        }
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    EXPECT_EQ(mixed, 0);
    // The loads did meet the saves: both sets were seen.
    EXPECT_GT(firsts, 0);
    EXPECT_GT(seconds, 0);
}

enum class Obstacle { NoReadRight, Folder };

struct UnreadableCase {
    const char* name;
    Obstacle obstacle;
    const char* reason;  // as the warning gives it
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableFileTable : public testing::TestWithParam<UnreadableCase> {};

// A file the user may not read (another user's, created 0600) gives the defaults, and says so
// with the path and the reason; its grid is not in force.
TEST_P(UnreadableFileTable, GivesTheDefaultsNamedAsSuch) {
    const auto& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    if (c.obstacle == Obstacle::Folder) {
        fs::create_directory(path);
    } else {
        WriteBytes(path, "[GPS]\ndx=1\ndy=2\ngrid=BETA2007.gsb\n");
        // Owned by this process's user; read as root, then by "nobody".
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        if (::geteuid() != 0) fs::permissions(path, fs::perms::none);
    }
    std::optional<SettingsFileContent> loaded;
    {
        Testing::AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready()) << "cannot act as an ordinary user";
        loaded = ReadSettingsFile(path);
    }
    EXPECT_EQ(loaded->parameters, Testing::DefaultParameters);
    EXPECT_EQ(loaded->gridName, "");
    EXPECT_TRUE(loaded->unreadable.empty());
    EXPECT_EQ(loaded->unreadableFile,
              "Die Einstellungsdatei \u201E" + path + "\u201C kann nicht gelesen werden (" +
                  c.reason +
                  "); statt ihrer Werte gelten die Vorgabewerte: die sieben "
                  "Datum-Shift-Parameter, kein Gitter.");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTable, testing::Values(
    UnreadableCase{"OtherUsersFile", Obstacle::NoReadRight, "Zugriff verweigert"},
    UnreadableCase{"FolderInItsPlace", Obstacle::Folder,    "Keine gewöhnliche Datei"}),
    Testing::RowName());
// clang-format on

TEST(SettingsLoad, AMissingFileGivesTheDefaultsWithoutAWord) {
    TempFolder folder;
    const SettingsFileContent loaded = ReadSettingsFile(folder.File("GPS.ini"));
    EXPECT_EQ(loaded.parameters, Testing::DefaultParameters);
    EXPECT_EQ(loaded.unreadableFile, std::nullopt);
    // A folder of the path that is a file is no settings file either.
    WriteBytes(folder.File("datei"), "");
    EXPECT_EQ(ReadSettingsFile(folder.File("datei") + "/GPS.ini").unreadableFile, std::nullopt);
}

struct GridKeyCase {
    const char* name;
    const char* file;
    const char* grid;
};

void PrintTo(const GridKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class GridKeyTable : public testing::TestWithParam<GridKeyCase> {};

TEST_P(GridKeyTable, TheNameIsWithoutSurroundingBlanksAndCarriageReturns) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, GetParam().file);
    EXPECT_EQ(ReadSettingsFile(path).gridName, GetParam().grid);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, GridKeyTable, testing::Values(
    GridKeyCase{"CrLf",               "[GPS]\r\ngrid=BETA2007.gsb\r\n",          "BETA2007.gsb"},
    GridKeyCase{"StrayCrBeforeCrLf",  "[GPS]\r\ngrid=BETA2007.gsb\r\r\n",        "BETA2007.gsb"},
    GridKeyCase{"StrayCrBeforeLf",    "[GPS]\ngrid=BETA2007.gsb\r\r\ndx=1\n",    "BETA2007.gsb"},
    GridKeyCase{"BlanksAndCrs",       "[GPS]\ngrid= \t\rBETA2007.gsb \r \n",     "BETA2007.gsb"},
    GridKeyCase{"BlanksInsideStay",   "[GPS]\ngrid= Projekte, alt/BETA 2007.gsb\r\r\n",
                                                                                 "Projekte, alt/BETA 2007.gsb"},
    GridKeyCase{"OnlyACr",            "[GPS]\ngrid=\r\r\n",                      ""}),
    Testing::RowName());
// clang-format on

// The old reader cut every value to 511 characters without a word; a load takes it whole.
TEST(SettingsLoad, LongValuesAreTakenWhole) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    const std::string grid = "/daten/" + std::string(600, 'g') + "/BETA2007.gsb";
    // 1 followed by 520 zeros and "E-520": 1. Cut to 511 characters it would be 1E510, beyond
    // the doubles.
    const std::string dx = "1" + std::string(520, '0') + "E-520";
    WriteBytes(path, "[GPS]\ndx=" + dx + "\ngrid=" + grid + "\n");
    const SettingsFileContent loaded = ReadSettingsFile(path);
    EXPECT_EQ(loaded.parameters.dx, 1);
    EXPECT_TRUE(loaded.unreadable.empty());
    EXPECT_EQ(loaded.gridName, grid);
}

}  // namespace
}  // namespace Settings
