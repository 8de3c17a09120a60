// Saves that cannot be completed: the file must stay as it was and the caller must learn which
// key failed and why. And saves killed at random moments: the file must always be complete.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "DefaultParameters.hpp"
#include "OrdinaryUser.hpp"
#include "SettingsTesting.hpp"
#include "TempFolder.hpp"
#include "geodesy/ShiftParameters.hpp"
#include "settings/PrivateProfile.hpp"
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

constexpr const char* OldText = "; hand-written\n[GPS]\ndx=1\ndy=2\n";
constexpr ShiftParameterSet NewParameters = Testing::DefaultParameters;

// Limits the size of the files that this process writes, like a disk that is nearly full.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        formerSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &former_);
        rlimit limit = former_;
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &former_);
        ::signal(SIGXFSZ, formerSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    [[nodiscard]] bool Active() const { return active_; }

  private:
    rlimit former_{};
    sighandler_t formerSignal_;
    bool active_ = false;
};

enum class Obstacle {
    FolderIsAFile,       // the path goes through a regular file
    FolderDoesNotExist,  // the program's folder is gone
    WriteProtectedFile,  // the file is read-only on purpose, in a folder the user may write
    UnreadableFile,      // the old file cannot be read, so its other lines cannot be kept
    DiskFull,            // the new file cannot be written to its end
};

struct FailureCase {
    const char* name;
    Obstacle obstacle;
    const char* reason;  // the German reason expected in the report
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveFailureTable : public Testing::WithSettingsInForce,
                         public testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailureTable, ReportsTheFileAndReasonAndKeepsTheOldFile) {
    const auto& c = GetParam();
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);  // let the other user in
    fs::path settingsFolder = folder.Path() / "Korvan";
    std::optional<std::string> old;  // the old settings file, if there is one
    switch (c.obstacle) {
        case Obstacle::FolderIsAFile:
            WriteBytes(folder.Path() / "Korvan", "not a folder");
            break;
        case Obstacle::FolderDoesNotExist:
            break;
        case Obstacle::WriteProtectedFile:
        case Obstacle::UnreadableFile:
        case Obstacle::DiskFull:
            fs::create_directory(settingsFolder);
            old = OldText;
            WriteBytes(settingsFolder / "GPS.ini", *old);
            break;
    }
    if (c.obstacle == Obstacle::WriteProtectedFile) {
        // The rename of a new file over it would succeed: only the file's own rights stop it.
        fs::permissions(settingsFolder, fs::perms::all);
        fs::permissions(settingsFolder / "GPS.ini",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The user's own file: the owner's missing write right is what stops the save.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown((settingsFolder / "GPS.ini").c_str(), Testing::OrdinaryUserId,
                              static_cast<gid_t>(-1)),
                      0);
        }
    }
    if (c.obstacle == Obstacle::UnreadableFile) {
        fs::permissions(settingsFolder, fs::perms::all);
        fs::permissions(settingsFolder / "GPS.ini", fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string path = (settingsFolder / "GPS.ini").string();

    inForce_.iniPath = path;
    inForce_.parameters = NewParameters;
    std::optional<SaveFailure> failure;
    {
        // Permissions stop an ordinary user only.
        std::optional<AsOrdinaryUser> user;
        if (c.obstacle == Obstacle::WriteProtectedFile || c.obstacle == Obstacle::UnreadableFile) {
            user.emplace();
            ASSERT_TRUE(user->Ready()) << "cannot act as an ordinary user";
        }
        std::optional<FileSizeLimit> limit;
        if (c.obstacle == Obstacle::DiskFull) {
            limit.emplace(std::string_view(OldText).size());
            ASSERT_TRUE(limit->Active());
        }
        failure = SaveSettings(inForce_);
    }

    ASSERT_TRUE(failure.has_value()) << "the save did not fail";
    EXPECT_NE(failure->reason.find("konnte nicht gespeichert werden"), std::string::npos)
        << failure->reason;
    EXPECT_NE(failure->reason.find(path), std::string::npos) << failure->reason;
    EXPECT_NE(failure->reason.find(c.reason), std::string::npos) << failure->reason;

    EXPECT_EQ(inForce_.parameters, NewParameters) << "the new values stay in force";
    if (old) {
        EXPECT_EQ(ReadBytes(path), *old);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Korvan"});
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(settingsFolder)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"GPS.ini"}) << "a new file was left";
    } else {
        EXPECT_FALSE(fs::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveFailureTable,
    // clang-format off
    testing::Values(
        FailureCase{"FolderIsAFile",      Obstacle::FolderIsAFile,      "Ein Teil des Pfads ist kein Ordner"},
        FailureCase{"FolderDoesNotExist", Obstacle::FolderDoesNotExist, "Datei oder Ordner nicht vorhanden"},
        FailureCase{"WriteProtectedFile", Obstacle::WriteProtectedFile, "Zugriff verweigert"},
        FailureCase{"UnreadableFile",     Obstacle::UnreadableFile,     "Zugriff verweigert"},
        FailureCase{"DiskFull",           Obstacle::DiskFull,           "Datei zu groß"}),
    // clang-format on
    testing::PrintToStringParamName());

TEST(SaveFailure, AFailedSaveChangesNoValue) {
    // The new text fits under the limit for the short values only: a save key by key would
    // store some of them and leave a set that no one chose.
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    const std::string before = "[GPS]\n" + std::string(100, ';') + "\n";
    WriteBytes(path, before);
    ShiftParameterSet parameters{};
    parameters.dx = 1.0 / 3;  // "0.333333333333333": the longer text
    std::optional<SaveFailure> failure;
    {
        FileSizeLimit limit(std::filesystem::file_size(path) + 8);
        ASSERT_TRUE(limit.Active());
        failure = WriteShiftParameters(path, parameters);
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(SaveFailure, AKilledSaveLeavesACompleteFile) {
    TempFolder folder;
    const std::string path = folder.File("GPS.ini");
    // Comment lines make every write long enough to be caught in the middle.
    std::string padding;
    for (int i = 0; i < 2000; ++i) padding += "; " + std::string(62, 'x') + "\n";
    WriteBytes(path, padding);
    const ShiftParameterSet a{1, 2, 3, 4, 5, 6, 7};
    const ShiftParameterSet b = NewParameters;
    ASSERT_EQ(WriteShiftParameters(path, a), std::nullopt);
    // The two complete files: the comments, then the section the first save appended.
    const std::string withA = padding + "[GPS]\ndx=1\ndy=2\ndz=3\ndm=4\nrotx=5\nroty=6\nrotz=7\n";
    const std::string withB =
        padding +
        "[GPS]\ndx=591.28\ndy=81.35\ndz=396.39\ndm=9.822\nrotx=-1.477\nroty=0.0736\nrotz=1.458\n";
    ASSERT_EQ(ReadBytes(path), withA);

    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    std::uniform_int_distribution<int> delay(0, 15000);  // microseconds
    std::set<std::string> seen;
    for (int round = 0; round < 200; ++round) {
        // The child reports every finished save through the pipe. Waiting for one or two of
        // them before the random delay makes the kills fall after a save of either set, also
        // on a machine so busy that a save takes longer than the longest delay.
        int finished[2];
        ASSERT_EQ(::pipe(finished), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(finished[0]);
            for (const ShiftParameterSet* next = &b;; next = next == &b ? &a : &b) {
                if (WriteShiftParameters(path, *next) || ::write(finished[1], "s", 1) != 1) {
                    ::_exit(1);
                }
            }
        }
        ::close(finished[1]);
        char report = 0;
        for (int saves = 0; saves < 1 + round % 2; ++saves) {
            ASSERT_EQ(::read(finished[0], &report, 1), 1) << "the saving process failed";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::close(finished[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process failed by itself";

        const std::string text = ReadBytes(path);
        ASSERT_TRUE(text == withA || text == withB)
            << "damaged file after round " << round << " (seed " << seedValue << "), "
            << text.size() << " bytes";
        seen.insert(text);
        // A killed save may leave its unfinished new file behind; it never replaces GPS.ini.
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            if (entry.path().filename() != "GPS.ini") fs::remove(entry.path());
        }
    }
    // Both sets must have been seen, or the kills never fell between two saves.
    EXPECT_EQ(seen.size(), 2u) << "seed " << seedValue;
    RecordProperty("distinct_files_seen", static_cast<int>(seen.size()));
}

}  // namespace
}  // namespace Settings
