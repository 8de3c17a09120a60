// Files.hpp on Linux and other POSIX systems.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Files.hpp"

namespace Platform {

// Splits at the last '/': "/opt/korvan/korvan" has it at 11 and gives "/opt/korvan"; a trailing
// separator is cut as the last part, so "a/b/" gives "a/b".
std::string ParentFolder(std::string_view filePath) {
    const std::size_t slash = filePath.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(filePath.substr(0, slash));
}

std::string FileName(std::string_view filePath) {
    const std::size_t slash = filePath.rfind('/');
    return std::string(slash == std::string_view::npos ? filePath : filePath.substr(slash + 1));
}

// An empty folder gives `name` alone, without a leading separator.
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

char SearchPathSeparator() {
    return ':';
}

const char* TextLineEnd() {
    return "\n";
}

std::string SystemProjDataFolder() {
    return "/usr/share/proj";
}

// readlink neither ends the text with a null nor says when it cut the text off, so a result that
// fills the whole buffer counts as cut and the buffer doubles (256, 512, ...) until the length is
// smaller than the buffer.
std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

// A set, non-empty $HOME wins; otherwise the password entry of the effective user; empty when
// neither gives a folder.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    const passwd* account = ::getpwuid(::geteuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

}  // namespace

void SetProcessVariable(const char* name, const char* value) {
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

std::string UserConfigFolder() {
    // The base directory rules: a relative XDG_CONFIG_HOME is invalid and ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && config[0] == '/') {
        return config;
    }
    const std::string home = HomeFolder();
    // Without a home folder there is no configuration folder: the result is empty, not a relative
    // ".config".
    return home.empty() ? std::string() : JoinPath(home, ".config");
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The folder itself is tried first, and its parent only on ENOENT. With "a/b" and "a" missing, the
// first mkdir fails with ENOENT, the recursion makes "a", then "a/b" is made. EEXIST counts as
// success only for a folder. The recursion stops where ParentFolder gives the path back unchanged
// ("/", "."). The last mkdir also accepts EEXIST, so a folder made by someone else in between
// still counts as made.
int MakeFolders(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    if (::mkdir(folder.c_str(), 0700) == 0) return 0;
    if (errno == EEXIST) {
        struct stat info {};
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    }
    if (errno != ENOENT) return errno;
    const std::string parent = ParentFolder(folder);
    if (parent == folder) return ENOENT;
    if (const int error = MakeFolders(parent); error != 0) return error;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Each hop uses lstat, so that the link itself is seen, not its target. A missing or non-link path
// ends the walk. A relative target is joined to the link's folder without normalizing: "/etc/x"
// pointing to "../y" gives "/etc/../y".
std::string FinalTarget(const std::string& path) {
    std::string target = path;
    // The system's own limit on links in a row; a loop ends here too.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        // One byte more than st_size. A reported size of 0 gets 255 bytes of room.
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        // A result that fills the buffer may be cut off, so the walk stops at the last whole name.
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return target;
        link.resize(static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : JoinPath(ParentFolder(target), link);
    }
    return target;
}

// The names come in the order readdir gives them, unsorted.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

int CheckWritable(const std::string& path) {
    // The rights of the effective user, who differs from the real one under seteuid (the
    // tests act as an ordinary user that way).
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// argv[0], the program name, is skipped; argc of 1 gives an empty vector.
std::vector<std::string> StartConsoleProgram(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

int OpenForReading(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd < 0 ? errno : 0;
}

// On failure `position` keeps its old value.
int SeekFile(int fd, std::int64_t offset, int whence, std::uint64_t& position) {
    const off_t result = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (result < 0) return errno;
    position = static_cast<std::uint64_t>(result);
    return 0;
}

// EINTR is retried rather than returned, so a signal handler cannot turn into an error here. On
// any other error `got` is 0.
int ReadSome(int fd, char* buffer, std::size_t count, std::size_t& got) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, count);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            got = 0;
            return errno;
        }
        got = static_cast<std::size_t>(n);
        return 0;
    }
}

// Each short write drops what went out and writes the rest; EINTR retries the same part.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int CloseFile(int fd) {
    return ::close(fd) == 0 ? 0 : errno;
}

int OpenRegularFile(const std::string& path, int& fd) {
    // Without blocking: opening a pipe for reading would wait for a writer.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // On failure `fd` holds the -1 from open.
    if (fd < 0) return errno;
    if (!IsRegularFile(fd)) {
        ::close(fd);
        fd = -1;
        return NotARegularFile;
    }
    return 0;
}

int OpenForRewriting(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return fd < 0 ? errno : 0;
}

int ResizeFile(int fd, std::uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

// False also when fstat fails, as for a closed descriptor.
bool IsRegularFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool IsTerminal(int fd) {
    return ::isatty(fd) == 1;
}

bool TakesCharacters(int) {
    // A terminal here reads bytes, in the encoding of the user's locale.
    return false;
}

int WriteText(int fd, std::string_view text) {
    return WriteAll(fd, text);
}

// stat follows links, so a link to a regular file reports the target's size.
std::uint64_t RegularFileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

namespace {

// volumeKnown keeps its default of true: stat always tells the device.
FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return IdentityOf(info);
}

// stat follows links, so a dangling link is Missing.
FileKind KindOfFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    if (S_ISREG(info.st_mode)) return FileKind::Regular;
    if (S_ISDIR(info.st_mode)) return FileKind::Folder;
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) return FileKind::Stream;
    return FileKind::Other;
}

std::optional<unsigned> FilePermissions(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // 07777 keeps the rwx bits, setuid, setgid and the sticky bit, and drops the file type bits.
    return static_cast<unsigned>(info.st_mode & 07777);
}

// O_EXCL makes the create fail with EEXIST when anything, a dangling link too, has the name.
// CanCreateFilesIn relies on that to step past old probe files.
int CreateNewFile(const std::string& path, unsigned permissions, int& fd) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                static_cast<mode_t>(permissions));
    return fd < 0 ? errno : 0;
}

int SetPermissions(int fd, unsigned permissions) {
    return ::fchmod(fd, static_cast<mode_t>(permissions)) == 0 ? 0 : errno;
}

int SyncFile(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

int ReplaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Errors are ignored: some file systems cannot open or sync a folder.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// unlink is async-signal-safe and takes the path as it is, so this can run in OnCrashSignal's
// cleanup.
int RemoveFile(const char* path) {
    return ::unlink(path) == 0 ? 0 : errno;
}

long ProcessId() {
    return static_cast<long>(::getpid());
}

// Signal 0 only checks that the process exists. EPERM means it exists under another user. Ids of 0
// or below are refused, since kill would address process groups with them.
bool ProcessRuns(long id) {
    if (id <= 0) return false;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

void ReportOversizeWritesAsErrors() {
    // SIGXFSZ would end the process by default; ignored, the write returns EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
}

void OnTerminationRequest(void (*handler)(int)) {
    // Each call replaces the handlers set before for these three signals.
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
    std::signal(SIGHUP, handler);
}

namespace {

// What OnCrash set up, read in the signal handler.
constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Atomic, so that a handler on any thread reads a whole pointer that OnCrash stored.
std::atomic<void (*)()> crashCleanup{nullptr};
std::atomic<const char*> crashMessage{nullptr};
std::atomic<bool> crashing{false};
// The actions in place before the first OnCrash, put back when a crash is handled.
std::array<struct sigaction, kCrashSignals.size()> formerActions{};

// Gives up quietly on an error or a write of nothing: there is nowhere to report it.
void WriteRaw(const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(StandardError, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Writes the decimal digits of `number` just before `end`; returns where they start.
char* Digits(unsigned number, char* end) {
    // do-while, so that 0 still gives "0". 11 writes '1' then '1' backwards and returns a pointer
    // to "11". The 16 bytes hold any unsigned.
    do {
        *--end = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    return end;
}

extern "C" void OnCrashSignal(int signal, siginfo_t* info, void*) {
    if (crashing.exchange(true)) {
        // Another thread crashes at the same time: the first one ends the process.
        for (;;) ::pause();
    }
    // Cleanup comes before the message, so that it has run even if the write to standard error
    // blocks.
    if (void (*cleanup)() = crashCleanup.load(); cleanup != nullptr) cleanup();
    if (const char* message = crashMessage.load(); message != nullptr) {
        std::array<char, 16> number{};
        const char* digits = Digits(static_cast<unsigned>(signal), number.data() + number.size());
        WriteRaw(message, std::strlen(message));
        WriteRaw(" (Signal ", 9);
        WriteRaw(digits, static_cast<std::size_t>(number.data() + number.size() - digits));
        WriteRaw(")\n", 2);
    }
    // The crash then ends the process as it would have without this handler, by the actions
    // found before (the default, or a sanitizer's report). A fault of the processor comes
    // back when its instruction runs again after the return; a signal sent (abort(), kill)
    // is sent once more. All of them go back, since the action found before may end with
    // another crash signal (a sanitizer's report ends in abort()).
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        ::sigaction(kCrashSignals[i], &formerActions[i], nullptr);
    // A positive si_code marks a fault from the kernel, which recurs when the instruction runs
    // again after the return. Zero or below (kill, raise, abort) marks a sent signal, which must
    // be raised again to reach the restored action.
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

}  // namespace

void OnCrash(void (*cleanup)(), const char* message) {
    crashCleanup.store(cleanup);
    crashMessage.store(message);
    static std::atomic<bool> installed{false};
    // Handlers are installed only once. Later calls only swap cleanup and message, so
    // formerActions never records this handler as the former action.
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_sigaction = OnCrashSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i)
        ::sigaction(kCrashSignals[i], &action, &formerActions[i]);
}

void* OpenSharedLibrary(const std::string& file, std::string& reason) {
    // RTLD_NOW resolves every symbol at load, so a library that lacks one fails here, not at a
    // later call. RTLD_LOCAL keeps its symbols away from libraries loaded later.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = ::dlerror();
        // The file name stands in when dlerror has nothing to say.
        reason = error != nullptr ? error : file;
    }
    return library;
}

void* SharedLibraryFunction(void* library, const char* name) {
    return ::dlsym(library, name);
}

std::string ComposedText(std::string_view utf8) {
    // Keeps the sizes below, up to thrice the input, within int32_t.
    if (utf8.size() > static_cast<std::size_t>(INT32_MAX / 4)) return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    // UTF-8 to UTF-16 and back: ICU normalizes UTF-16, whose length is at most UTF-8's.
    std::u16string wide(utf8.size(), u'\0');
    int32_t length = 0;
    u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    // Invalid UTF-8 fails the conversion, and the input comes back unchanged. So does a failed
    // getNFCInstance, whose status the ICU call receives and keeps.
    if (U_FAILURE(status)) return std::string(utf8);
    // Example: "a" followed by U+0308 is 3 UTF-8 bytes and 2 UTF-16 units; NFC makes 1 unit, "ä",
    // which comes back as 2 bytes.
    wide.resize(static_cast<std::size_t>(length));
    // Composition never lengthens a text; decomposed parts it keeps take at most thrice.
    std::u16string composed(wide.size() * 3 + 1, u'\0');
    length = unorm2_normalize(nfc, wide.data(), static_cast<int32_t>(wide.size()), composed.data(),
                              static_cast<int32_t>(composed.size()), &status);
    if (U_FAILURE(status)) return std::string(utf8);
    // Each UTF-16 unit needs at most 3 UTF-8 bytes; a surrogate pair needs 4 for its 2 units.
    std::string result(static_cast<std::size_t>(length) * 3, '\0');
    int32_t bytes = 0;
    u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &bytes, composed.data(), length,
                &status);
    if (U_FAILURE(status)) return std::string(utf8);
    result.resize(static_cast<std::size_t>(bytes));
    return result;
}

}  // namespace Platform
