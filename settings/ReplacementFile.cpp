#include "ReplacementFile.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/Files.hpp"

namespace Dialog {

namespace {

// Room for the new file's path, for a signal handler that must not allocate.
std::array<char, 4096> pendingPath{};
std::atomic<bool> pendingSet{false};

void SetPending(const std::string& path) {
    if (path.size() >= pendingPath.size()) return;
    std::memcpy(pendingPath.data(), path.c_str(), path.size() + 1);
    pendingSet.store(true);
}

void ClearPending() {
    pendingSet.store(false);
    pendingPath[0] = '\0';
}

// A name beside `path` that no other writer uses at the same time: the process id and a
// counter.
std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    char digits[32];
    std::string name = path + ".new-";
    auto r = std::to_chars(digits, digits + sizeof digits, Platform::ProcessId());
    name.append(digits, r.ptr);
    name += '-';
    r = std::to_chars(digits, digits + sizeof digits, counter.fetch_add(1));
    name.append(digits, r.ptr);
    return name;
}

}  // namespace

const char* PendingReplacementFile() {
    return pendingSet.load() ? pendingPath.data() : "";
}

ReplacementFile::ReplacementFile(std::string target) : target_(std::move(target)) {
    // The new file keeps the permissions of the old one; a file created afresh gets the
    // ordinary ones (0666 less the process's mask).
    const std::optional<unsigned> old = Platform::FilePermissions(target_);
    const unsigned mode = old ? *old : 0666;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = TemporaryName(target_);
        error = Platform::CreateNewFile(temporary_, mode, fd_);
        if (error != 0 && error != EEXIST) break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        Fail("neue Datei anlegen", error);
        return;
    }
    SetPending(temporary_);
    // The mask applied to the old file's mode too; give it back exactly.
    if (old) {
        if (const int e = Platform::SetPermissions(fd_, mode); e != 0) Fail("Rechte setzen", e);
    }
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

bool ReplacementFile::Fail(std::string_view step, int error) {
    error_ = Failure{std::string(step), error};
    Discard();
    return false;
}

bool ReplacementFile::Write(std::string_view text) {
    if (fd_ < 0) return false;
    if (const int error = Platform::WriteAll(fd_, text); error != 0)
        return Fail("Schreiben", error);
    return true;
}

bool ReplacementFile::Commit() {
    if (fd_ < 0) return false;
    if (const int e = Platform::SyncFile(fd_); e != 0)
        return Fail("auf den Datenträger sichern", e);
    const int closeError = Platform::CloseFile(fd_);
    fd_ = -1;
    if (closeError != 0) return Fail("Schließen", closeError);
    if (const int e = Platform::ReplaceFile(temporary_, target_); e != 0)
        return Fail("Ersetzen", e);
    ClearPending();
    temporary_.clear();
    // Make the rename itself durable. The new file is in place already, so a folder that
    // cannot be synchronised (some file systems refuse) is no failure of the write.
    Platform::SyncFolder(Platform::ParentFolder(target_));
    return true;
}

void ReplacementFile::Discard() {
    if (fd_ >= 0) Platform::CloseFile(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        Platform::RemoveFile(temporary_.c_str());
        ClearPending();
        temporary_.clear();
    }
}

}  // namespace Dialog
