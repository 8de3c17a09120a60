// Saves that must neither lose nor misplace anything: odd line ends, symbolic links, a folder
// that takes no new file, leftovers of killed saves, a pipe in the file's place, and accepted
// values whose save failed.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "OrdinaryUser.hpp"
#include "ProcessTesting.hpp"
#include "SettingsTesting.hpp"
#include "TempFolder.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/Settings.hpp"
#include "settings/SettingsFile.hpp"

namespace Settings {
namespace {

namespace fs = std::filesystem;
using Geodesy::ShiftParameterSet;
using Testing::AsOrdinaryUser;
using Testing::ReadBytes;
using Testing::TempFolder;
using Testing::WriteBytes;

// All seven keys changed; each value has a short exact text.
const ShiftParameterSet Changed{1.5, -2.25, 3.125, 0.5, -0.25, 0.125, 2};
constexpr ShiftParameterSet Defaults = Testing::DefaultParameters;

struct LineEndCase {
    const char* name;
    const char* before;
    const char* after;
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
    *os << c.name;
}

class LineEndTable : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTable, EveryKeyGetsItsOwnLineAndReadsBack) {
    const auto& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    WriteBytes(path, c.before);
    ASSERT_EQ(WriteShiftParameters(path, Changed), std::nullopt);
    EXPECT_EQ(ReadBytes(path), c.after);
    const SettingsFileContent loaded = ReadSettingsFile(path);
    EXPECT_EQ(loaded.parameters, Changed);
    EXPECT_TRUE(loaded.unreadable.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, LineEndTable,
    testing::Values(
        LineEndCase{"LoneFinalCr",     "[GPS]\r\ndy=81.35\r",
                    "[GPS]\r\ndy=-2.25\r\ndx=1.5\r\ndz=3.125\r\ndm=0.5\r\nrotx=-0.25\r\nroty=0.125\r\nrotz=2"},
        LineEndCase{"Lf",              "[GPS]\ndy=81.35\n",
                    "[GPS]\ndy=-2.25\ndx=1.5\ndz=3.125\ndm=0.5\nrotx=-0.25\nroty=0.125\nrotz=2\n"},
        LineEndCase{"CrLf",            "[GPS]\r\ndy=81.35\r\n",
                    "[GPS]\r\ndy=-2.25\r\ndx=1.5\r\ndz=3.125\r\ndm=0.5\r\nrotx=-0.25\r\nroty=0.125\r\nrotz=2\r\n"},
        LineEndCase{"NoFinalLineEnd",  "[GPS]\ndy=81.35",
                    "[GPS]\ndy=-2.25\ndx=1.5\ndz=3.125\ndm=0.5\nrotx=-0.25\nroty=0.125\nrotz=2"},
        LineEndCase{"LoneCrNoSection", "; Notiz\r",
                    "; Notiz\r\n[GPS]\r\ndx=1.5\r\ndy=-2.25\r\ndz=3.125\r\ndm=0.5\r\nrotx=-0.25\r\nroty=0.125\r\nrotz=2\r\n"}),
    testing::PrintToStringParamName());
// clang-format on

class LinkTable : public testing::TestWithParam<bool> {};

TEST_P(LinkTable, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    const bool targetExists = GetParam();
    TempFolder folder;
    fs::create_directory(folder.Path() / "program");
    fs::create_directory(folder.Path() / "shared");
    const fs::path target = folder.Path() / "shared" / "GPS.ini";
    const fs::path link = folder.Path() / "program" / "GPS.ini";
    if (targetExists) WriteBytes(target, "; gemeinsam\n[GPS]\ndx=1\n");
    fs::create_symlink("../shared/GPS.ini", link);

    ASSERT_EQ(WriteShiftParameters(link.string(), Changed), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../shared/GPS.ini");
    EXPECT_EQ(ReadSettingsFile(target.string()).parameters, Changed);
    if (targetExists) {
        EXPECT_EQ(ReadBytes(target).substr(0, 12), "; gemeinsam\n");
    }
    EXPECT_EQ(Testing::Entries(folder.Path() / "shared"), std::vector<std::string>{"GPS.ini"});
    EXPECT_EQ(Testing::Entries(folder.Path() / "program"), std::vector<std::string>{"GPS.ini"});
}

INSTANTIATE_TEST_SUITE_P(Targets, LinkTable, testing::Bool(),
                         [](const auto& info) { return info.param ? "Existing" : "Dangling"; });

TEST(SaveSafety, AWritableFileInAReadOnlyFolderIsRewrittenInPlace) {
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    const fs::path settingsFolder = folder.Path() / "Korvan";
    fs::create_directory(settingsFolder);
    const fs::path path = settingsFolder / "GPS.ini";
    WriteBytes(path, "; vom Verwalter\n[GPS]\ndx=591.28\nrotz=1.458\n; Ende\n");
    fs::permissions(path, fs::perms::all);
    fs::permissions(settingsFolder, fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    std::optional<SaveFailure> failure;
    {
        AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready()) << "cannot act as an ordinary user";
        failure = WriteShiftParameters(path.string(), Changed);
    }
    ASSERT_EQ(failure, std::nullopt) << failure->reason;
    EXPECT_EQ(ReadBytes(path),
              "; vom Verwalter\n[GPS]\ndx=1.5\nrotz=2\n; Ende\ndy=-2.25\ndz=3.125\ndm=0.5\n"
              "rotx=-0.25\nroty=0.125\n");
    EXPECT_EQ(Testing::Entries(settingsFolder), std::vector<std::string>{"GPS.ini"});
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::all);
}

// A leftover needs both: a process id that runs no process, and a file left alone for over a
// minute (the id may be of another process namespace, whose save is still writing).
TEST(SaveSafety, LeftoversOfEndedSavesAreRemovedOthersKept) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    const std::string endedId = std::to_string(Testing::EndedProcess());
    const std::string ended = "GPS.ini.new-" + endedId + "-0";
    const std::string endedJustNow = "GPS.ini.new-" + endedId + "-1";
    const std::string running = "GPS.ini.new-1-3";  // the init process always runs
    WriteBytes(folder.File(ended), "[GPS]\ndx=1");
    WriteBytes(folder.File(endedJustNow), "[GPS]\ndx=3");
    WriteBytes(folder.File(running), "[GPS]\ndx=2");
    WriteBytes(folder.File("GPS.ini.new-Kopie"), "mine");
    const auto twoMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const std::string& old : {ended, running, std::string("GPS.ini.new-Kopie")}) {
        fs::last_write_time(folder.File(old), twoMinutesAgo);
    }
    ASSERT_EQ(WriteShiftParameters(path, Changed), std::nullopt);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"GPS.ini", "GPS.ini.new-1-3",
                                                          endedJustNow, "GPS.ini.new-Kopie"}));
}

TEST(SaveSafety, APipeInTheFilesPlaceIsNeitherWaitedForNorReplaced) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // Without a writer, opening the pipe to read would wait for ever.
    EXPECT_EQ(ReadSettingsFile(path).parameters, Defaults);
    const auto failure = WriteShiftParameters(path, Changed);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->reason.find("Keine gewöhnliche Datei"), std::string::npos)
        << failure->reason;
    EXPECT_TRUE(fs::is_fifo(path));
}

using AcceptedValues = Testing::WithSettingsInForce;

TEST_F(AcceptedValues, StayInForceAfterAFailedSaveUntilASaveSucceeds) {
    TempFolder folder;
    inForce_.iniPath = (folder.Path() / "fehlt" / "GPS.ini").string();
    inForce_.parameters = Changed;
    ASSERT_TRUE(SaveSettings(inForce_).has_value());
    EXPECT_TRUE(inForce_.unsaved);

    // A window that opens now loads: the accepted values must survive it.
    EXPECT_TRUE(Load().unreadable.empty());
    EXPECT_EQ(inForce_.parameters, Changed);

    // Once they are saved, a load reads the settings file in force again (the one the place
    // rule picks, not the folder saved to here): the values come from it, not from memory.
    inForce_.iniPath = folder.File("GPS.ini");
    ASSERT_EQ(SaveSettings(inForce_), std::nullopt);
    EXPECT_FALSE(inForce_.unsaved);
    inForce_.parameters = {};
    Load();
    EXPECT_NE(inForce_.parameters, ShiftParameterSet{});
    EXPECT_NE(inForce_.parameters, Changed);
}

}  // namespace
}  // namespace Settings
