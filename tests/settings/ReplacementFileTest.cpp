// Targets that are no regular file, and files beside the target that only look like leftovers
// of a killed save.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessTesting.hpp"
#include "TableRows.hpp"
#include "TempFolder.hpp"
#include "platform/Files.hpp"
#include "settings/ReplacementFile.hpp"

namespace Settings {
namespace {

namespace fs = std::filesystem;
using Testing::TempFolder;
using Testing::WriteBytes;

// What is in a pipe's buffer now, read without waiting; the end once its writer has gone.
std::string Drain(int fd) {
    // The reader is opened with O_NONBLOCK, so read returns -1 on an empty buffer instead of
    // waiting. The loop stops on that or on 0. The 4096-byte buffer bounds each read, not the
    // total.
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
}

TEST(ReplacementFile, APipeIsWrittenIntoWhenAllowedAndStaysAPipe) {
    TempFolder folder;
    const std::string pipe = folder.File("rohr");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // A reader first, so that opening the pipe to write does not wait.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        // writeIntoDevices lets the pipe be opened for writing, and the empty spare list spares no
        // file.
        ReplacementFile file(pipe, ReplacementOptions{.writeIntoDevices = true, .spare = {}});
        // The message dereferences Error(); gtest builds the message only when the assertion
        // fails, that is, when an error is there.
        ASSERT_EQ(file.Error(), std::nullopt) << file.Error()->step;
        EXPECT_TRUE(file.WritesDirectly());
        // An interrupt must find nothing to remove.
        EXPECT_STREQ(PendingReplacementFile(), "");
        EXPECT_TRUE(file.Write("erste\n"));
        // The first chunk is already in the pipe before Commit, so writes into a pipe go straight
        // through and not into a new file.
        EXPECT_EQ(Drain(reader), "erste\n");
        EXPECT_TRUE(file.Write("zweite\n"));
        EXPECT_TRUE(file.Commit()) << file.Error()->step;
    }
    EXPECT_EQ(Drain(reader), "zweite\n");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
    // No side file was made beside the pipe.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"rohr"});
}

TEST(ReplacementFile, WhatADiscardedRunWroteIntoAPipeStaysWritten) {
    TempFolder folder;
    const std::string pipe = folder.File("rohr");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        ReplacementFile file(pipe, ReplacementOptions{.writeIntoDevices = true, .spare = {}});
        ASSERT_EQ(file.Error(), std::nullopt);
        EXPECT_TRUE(file.Write("halb"));
        // Discard cannot take back bytes already in the pipe; afterwards the descriptor reads -1.
        file.Discard();
        EXPECT_EQ(file.Descriptor(), -1);
    }
    EXPECT_EQ(Drain(reader), "halb");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// Per the table below, a pipe is refused only when writeIntoDevices is false, while a folder
// (EISDIR) and a socket (NotARegularFile) are refused even when it is true.
enum class Target { Pipe, Folder, Socket };

struct RefusalCase {
    const char* name;
    Target target;
    bool writeIntoDevices;
    // Either an errno value such as EISDIR or Platform::NotARegularFile.
    int error;  // as Error() gives it
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalTable : public testing::TestWithParam<RefusalCase> {};

// Refused at once, before the caller reads or writes anything, and left as it was.
TEST_P(RefusalTable, IsRefusedAndLeftAlone) {
    const RefusalCase& c = GetParam();
    TempFolder folder;
    const std::string target = folder.File("ziel");
    switch (c.target) {
        case Target::Pipe:
            ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
            break;
        case Target::Folder:
            fs::create_directory(target);
            break;
        case Target::Socket:
            // mknod with S_IFSOCK makes a socket node without binding any socket to it.
            ASSERT_EQ(::mknod(target.c_str(), S_IFSOCK | 0644, 0), 0);
            break;
    }
    // Recorded before the open, so the check at the end shows that the target kept its type.
    const fs::file_type type = fs::status(target).type();
    ReplacementFile file(target,
                         ReplacementOptions{.writeIntoDevices = c.writeIntoDevices, .spare = {}});
    // The refusal comes from the constructor. Descriptor and Commit then show that nothing is open
    // and nothing can be committed.
    ASSERT_TRUE(file.Error().has_value());
    EXPECT_EQ(file.Error()->step, "Öffnen");
    EXPECT_EQ(file.Error()->error, c.error);
    EXPECT_EQ(file.Descriptor(), -1);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(fs::status(target).type(), type);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"ziel"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Targets, RefusalTable, testing::Values(
    RefusalCase{"PipeNotAllowed",      Target::Pipe,   false, Platform::NotARegularFile},
    RefusalCase{"Folder",              Target::Folder, true,  EISDIR},
    RefusalCase{"Socket",              Target::Socket, true,  Platform::NotARegularFile}),
    Testing::RowName());
// clang-format on

// An input that the user named "ziel.txt.new-<id>-0" looks like a leftover of a killed run
// beside "ziel.txt"; it is spared by its identity, whatever path names it.
TEST(ReplacementFile, LeftoversThatAreInputsAreSpared) {
    TempFolder folder;
    const std::string endedId = std::to_string(Testing::EndedProcess());
    const std::string input = "ziel.txt.new-" + endedId + "-0";
    const std::string leftover = "ziel.txt.new-" + endedId + "-1";
    WriteBytes(folder.File(input), "Eingabe");
    WriteBytes(folder.File(leftover), "halb");
    // Both names look like leftovers: each carries an ended process id and is two minutes old.
    const auto twoMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const std::string& name : {input, leftover})
        fs::last_write_time(folder.File(name), twoMinutesAgo);
    fs::create_directory(folder.Path() / "anderswo");
    // The hard link gives the input a second path. The input is spared by its identity, taken
    // through that other path.
    fs::create_hard_link(folder.File(input), folder.Path() / "anderswo" / "liste.txt");
    const std::optional<Platform::FileIdentity> identity =
        Platform::IdentityOfFile((folder.Path() / "anderswo" / "liste.txt").string());
    ASSERT_TRUE(identity.has_value());

    ReplacementFile file(folder.File("ziel.txt"), ReplacementOptions{.spare = {*identity}});
    ASSERT_EQ(file.Error(), std::nullopt);
    ASSERT_TRUE(file.Write("neu") && file.Commit());
    // The -1 leftover is gone, while the input stays with its bytes despite its leftover-like
    // name.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"anderswo", "ziel.txt", input}));
    EXPECT_EQ(Testing::ReadBytes(folder.File(input)), "Eingabe");
}

TEST(FileIdentity, NamesTheFileWhateverThePathAndTellsFilesApart) {
    TempFolder folder;
    WriteBytes(folder.File("a"), "a");
    WriteBytes(folder.File("b"), "b");
    fs::create_hard_link(folder.File("a"), folder.File("a2"));
    // A symbolic link gets its target's identity, and a hard link gets the same identity as the
    // first name.
    fs::create_symlink(folder.File("a"), folder.File("verweis"));
    const auto a = Platform::IdentityOfFile(folder.File("a"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(Platform::IdentityOfFile(folder.File("a2")), a);
    EXPECT_EQ(Platform::IdentityOfFile(folder.File("verweis")), a);
    EXPECT_NE(Platform::IdentityOfFile(folder.File("b")), a);
    // A missing file has no identity rather than an error.
    EXPECT_EQ(Platform::IdentityOfFile(folder.File("fehlt")), std::nullopt);

    const int fd = ::open(folder.File("a2").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The identity taken from an open descriptor equals the one taken from a path to the same
    // file.
    EXPECT_EQ(Platform::IdentityOfDescriptor(fd), a);
    ::close(fd);
}

}  // namespace
}  // namespace Settings
