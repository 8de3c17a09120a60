#include "ReplacementFile.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/Files.hpp"
#include "settings/ErrorMessage.hpp"

namespace Settings {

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

// How long a new file must have been left alone before it counts as a leftover. The process id
// alone does not tell: a save in another process namespace (a sandboxed program, another
// computer on a network share) has an id that means nothing here. A save still under way keeps
// writing its file. One that has written nothing for a minute (a batch run waiting that long
// for its input) may lose its new file to another program's save; its rename then fails, and
// it says so.
constexpr std::chrono::seconds kLeftoverAge{60};

// Removes the new files beside `target` that a save killed half-way left behind:
// "<name>.new-<process id>-<counter>", written to over a minute ago by a process that no
// longer runs. A file in `spare` only looks like one: an input that the user named so, which
// the run is about to read.
void RemoveLeftovers(const std::string& target, const std::vector<Platform::FileIdentity>& spare) {
    const std::string folder = Platform::ParentFolder(target);
    const std::string prefix = Platform::FileName(target) + ".new-";
    for (const std::string& name : Platform::FolderEntries(folder)) {
        if (!name.starts_with(prefix)) continue;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        long process = 0;
        unsigned counter = 0;
        const auto p = std::from_chars(first, last, process);
        if (p.ec != std::errc{} || p.ptr == last || *p.ptr != '-') continue;
        const auto c = std::from_chars(p.ptr + 1, last, counter);
        if (c.ec != std::errc{} || c.ptr != last) continue;
        if (process == Platform::ProcessId() || Platform::ProcessRuns(process)) continue;
        const std::string path = Platform::JoinPath(folder, name);
        const auto age = Platform::TimeSinceWritten(path);
        if (!age || *age < kLeftoverAge) continue;
        const std::optional<Platform::FileIdentity> identity = Platform::IdentityOfFile(path);
        if (!identity || std::find(spare.begin(), spare.end(), *identity) != spare.end()) continue;
        Platform::RemoveFile(path.c_str());
    }
}

}  // namespace

std::optional<ReplacementFile::Failure> RewriteInPlace(const std::string& path,
                                                       std::string_view text) {
    int fd = -1;
    if (const int e = Platform::OpenForRewriting(path, fd); e != 0) {
        return ReplacementFile::Failure{"Öffnen", e};
    }
    std::optional<ReplacementFile::Failure> failure;
    if (const int e = Platform::WriteAll(fd, text); e != 0) {
        failure = ReplacementFile::Failure{"Schreiben", e};
    } else if (const int e = Platform::ResizeFile(fd, text.size()); e != 0) {
        failure = ReplacementFile::Failure{"Kürzen", e};
    } else if (const int e = Platform::SyncFile(fd); e != 0) {
        failure = ReplacementFile::Failure{"auf den Datenträger sichern", e};
    }
    if (const int e = Platform::CloseFile(fd); e != 0 && !failure) {
        failure = ReplacementFile::Failure{"Schließen", e};
    }
    return failure;
}

const char* PendingReplacementFile() {
    return pendingSet.load() ? pendingPath.data() : "";
}

ReplacementFile::ReplacementFile(std::string target, ReplacementOptions options)
    : target_(std::move(target)) {
    // A rename would put a regular file in the place of a device or a pipe (as root even of
    // /dev/null); over a folder it would fail only once everything is written.
    switch (Platform::KindOfFile(target_)) {
        case Platform::FileKind::Missing:
        case Platform::FileKind::Regular:
            break;
        case Platform::FileKind::Folder:
            Fail("Öffnen", EISDIR);
            return;
        case Platform::FileKind::Stream:
            if (options.writeIntoDevices) {
                // By the name given: a link such as /dev/stdout leads to the right place only
                // when the system follows it.
                direct_ = true;
                if (const int e = Platform::OpenForRewriting(target_, fd_); e != 0) {
                    Fail("Öffnen", e);
                }
                return;
            }
            Fail("Öffnen", Platform::NotARegularFile);
            return;
        case Platform::FileKind::Other:
            Fail("Öffnen", Platform::NotARegularFile);
            return;
    }
    target_ = Platform::FinalTarget(target_);
    CreateBeside(options.spare);
}

void ReplacementFile::CreateBeside(const std::vector<Platform::FileIdentity>& spare) {
    // The new file keeps the permissions of the old one; a file created afresh gets the
    // ordinary ones (0666 less the process's mask).
    const std::optional<unsigned> old = Platform::FilePermissions(target_);
    // A file its owner made read-only stays as it is: a rename over it would bypass that.
    if (old) {
        if (const int e = Platform::CheckWritable(target_); e != 0) {
            Fail("Schreibrecht", e);
            return;
        }
    }
    RemoveLeftovers(target_, spare);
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
    if (direct_) {
        // Nothing to flush to a disk or rename: fsync refuses pipes and devices.
        const int e = Platform::CloseFile(fd_);
        fd_ = -1;
        return e == 0 || Fail("Schließen", e);
    }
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

std::string NotWrittenText(const std::string& path, const ReplacementFile::Failure& failure) {
    return path + " kann nicht geschrieben werden (" + failure.step +
           "): " + FileErrorReason(failure.error);
}

}  // namespace Settings
