// Platform::OnCrash: a fault on any thread or abort() runs the cleanup (korvan-convert removes
// its half-written output file there), says so on standard error and ends the process with a
// status other than 0, as the crash itself would end it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "TempFolder.hpp"
#include "platform/Files.hpp"

#ifndef _WIN32
#include <sys/wait.h>
#include <csignal>
#endif

namespace Platform {
namespace {

// The folder of the file to remove, handed to the process that crashes. Windows starts that
// process afresh and runs the test once more in it, up to the crash: it must find the folder
// of the test that started it, not make one of its own.
constexpr const char* kFolderVariable = "KORVAN_CRASH_TEST_FOLDER";
std::string pendingFile;

void RemoveTheFile() {
    RemoveFile(pendingFile.c_str());
}

constexpr const char* kMessage = "crash test: abgebrochen";

// A fault of the processor: an address that is never mapped, unknown to the compiler.
void Fault() {
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

class Crash : public testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (std::getenv(kFolderVariable) == nullptr) {
            folder_.emplace();
            SetProcessVariable(kFolderVariable, folder_->Path().string().c_str());
        }
        pendingFile =
            (std::filesystem::path(std::getenv(kFolderVariable)) / "Ziel.txt.new-1-0").string();
        Testing::WriteBytes(pendingFile, "half written");
    }
    void TearDown() override { SetProcessVariable(kFolderVariable, nullptr); }

    // Whether the file that the crashed process was to remove is still there.
    [[nodiscard]] static bool PendingFileLeft() { return std::filesystem::exists(pendingFile); }

    std::optional<Testing::TempFolder> folder_;  // made by the test, not by its crashing copy
};

#ifdef _WIN32
// The exception code is the exit code, as Windows gives it to a crashed program.
const auto kFaultEnds = testing::ExitedWithCode(static_cast<int>(0xC0000005));
const auto kAbortEnds = testing::ExitedWithCode(3);
const char* const kFaultCause = "crash test: abgebrochen \\(Ausnahme 0xC0000005\\)";
const char* const kAbortCause = "crash test: abgebrochen \\(abort\\)";
#else
// The signal ends the process, as before; a sanitizer's handler, found before, reports it
// and exits with a status of its own.
#if defined(__SANITIZE_ADDRESS__)
const auto kFaultEnds = [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); };
#else
const auto kFaultEnds = testing::KilledBySignal(SIGSEGV);
#endif
const auto kAbortEnds = testing::KilledBySignal(SIGABRT);
const char* const kFaultCause = "crash test: abgebrochen \\(Signal 11\\)";
const char* const kAbortCause = "crash test: abgebrochen \\(Signal 6\\)";
#endif

TEST_F(Crash, AFaultRemovesThePendingFileAndEndsNotWithZero) {
    EXPECT_EXIT(
        {
            OnCrash(RemoveTheFile, kMessage);
            Fault();
        },
        kFaultEnds, kFaultCause);
    EXPECT_FALSE(PendingFileLeft());
}

TEST_F(Crash, AFaultOnAnotherThreadDoesTheSame) {
    EXPECT_EXIT(
        {
            OnCrash(RemoveTheFile, kMessage);
            std::thread(Fault).join();
        },
        kFaultEnds, kFaultCause);
    EXPECT_FALSE(PendingFileLeft());
}

TEST_F(Crash, AbortDoesTheSame) {
    EXPECT_EXIT(
        {
            OnCrash(RemoveTheFile, kMessage);
            std::abort();
        },
        kAbortEnds, kAbortCause);
    EXPECT_FALSE(PendingFileLeft());
}

}  // namespace
}  // namespace Platform
