// Files.hpp on Windows.
//
// Paths are UTF-8 inside the program and UTF-16 towards the system, so that folders with
// umlauts and blanks work whatever the ANSI code page. Descriptors are the C runtime's, in
// binary mode: no CR LF translation, no Ctrl+Z as end of input. Files are opened with
// FILE_SHARE_DELETE, so that a file can be renamed over or removed while it is still open, as
// on POSIX systems.

#include <windows.h>
// windows.h makes ReplaceFile a macro for ReplaceFileA/W; ours is Platform::ReplaceFile.
#undef ReplaceFile

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/Files.hpp"

namespace Platform {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                          nullptr, nullptr);
    return utf8;
}

// The errno value that says the same as a Windows error code.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

// Opens `path` with the given access and disposition and wraps the handle in a descriptor.
int OpenHandle(const std::string& path, DWORD access, DWORD disposition, int flags, int& fd) {
    fd = -1;
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), access,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoOf(::GetLastError());
    fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        ::CloseHandle(handle);
        return EMFILE;
    }
    return 0;
}

std::atomic<void (*)(int)> terminationHandler{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
    void (*handler)(int) = terminationHandler.load();
    if (handler == nullptr) return FALSE;
    handler(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    return TRUE;
}

}  // namespace

std::string ParentFolder(std::string_view filePath) {
    std::size_t end = filePath.size();
    while (end > 0 && !IsSeparator(filePath[end - 1])) --end;
    if (end == 0) {
        // "C:korvan.exe" is relative to the drive's current folder.
        if (filePath.size() >= 2 && filePath[1] == ':') return std::string(filePath.substr(0, 2));
        return ".";
    }
    const std::size_t separator = end - 1;
    // The root keeps its separator: "\korvan.exe" → "\", "C:\korvan.exe" → "C:\".
    if (separator == 0 || (separator == 2 && filePath[1] == ':'))
        return std::string(filePath.substr(0, separator + 1));
    return std::string(filePath.substr(0, separator));
}

std::string FileName(std::string_view filePath) {
    std::size_t start = filePath.size();
    while (start > 0 && !IsSeparator(filePath[start - 1])) --start;
    return std::string(filePath.substr(start));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !IsSeparator(path.back()) && path.back() != ':') path += '\\';
    path += name;
    return path;
}

char SearchPathSeparator() {
    return ';';
}

const char* TextLineEnd() {
    return "\r\n";
}

std::string SystemProjDataFolder() {
    // PROJ has no folder of its own on Windows; the grid comes beside the program.
    return {};
}

std::string ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return Utf8(buffer);
        }
        buffer.resize(buffer.size() * 2);  // cut off: the path is longer than the buffer
    }
}

std::vector<std::string> StartConsoleProgram(int, char**) {
    // The C runtime would translate CR LF and stop reading at a Ctrl+Z.
    ::_setmode(StandardInput, _O_BINARY);
    ::_setmode(StandardOutput, _O_BINARY);
    ::_setmode(StandardError, _O_BINARY);
    // argv holds the arguments in the ANSI code page, which loses what it cannot show.
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

void SetProcessVariable(const char* name, const char* value) {
    // An empty value removes the variable from the C runtime's environment.
    ::_putenv_s(name, value != nullptr ? value : "");
}

std::string UserConfigFolder() {
    // The roaming application data folder, where Windows programs keep their settings.
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    return appData != nullptr ? Utf8(appData) : std::string();
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int MakeFolders(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    if (::CreateDirectoryW(Wide(folder).c_str(), nullptr)) return 0;
    DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) {
        const DWORD attributes = ::GetFileAttributesW(Wide(folder).c_str());
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
    }
    if (error != ERROR_PATH_NOT_FOUND) return ErrnoOf(error);
    const std::string parent = ParentFolder(folder);
    if (parent == folder) return ENOENT;
    if (const int e = MakeFolders(parent); e != 0) return e;
    if (::CreateDirectoryW(Wide(folder).c_str(), nullptr)) return 0;
    error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS ? 0 : ErrnoOf(error);
}

std::string FinalTarget(const std::string& path) {
    // Symbolic links need rights that ordinary Windows users lack; the path is the file.
    return path;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileW(Wide(JoinPath(folder, "*")).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(Utf8(name));
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

int CheckWritable(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(::GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
    // The access list decides, which only an attempt can tell (a standard user and a file
    // under C:\Program Files). Opening for writing changes nothing in the file.
    const HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoOf(::GetLastError());
    ::CloseHandle(handle);
    return 0;
}

int OpenForReading(const std::string& path, int& fd) {
    return OpenHandle(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, fd);
}

int SeekFile(int fd, std::int64_t offset, int whence, std::uint64_t& position) {
    const __int64 result = ::_lseeki64(fd, offset, whence);
    if (result < 0) return errno;
    position = static_cast<std::uint64_t>(result);
    return 0;
}

int ReadSome(int fd, char* buffer, std::size_t count, std::size_t& got) {
    constexpr std::size_t kLargestRead = 1u << 30;  // _read takes an unsigned int
    const int n = ::_read(fd, buffer, static_cast<unsigned>(std::min(count, kLargestRead)));
    if (n < 0) {
        got = 0;
        // A pipe whose writer has gone is the end of the input, not an error.
        if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
        return errno;
    }
    got = static_cast<std::size_t>(n);
    return 0;
}

int WriteAll(int fd, std::string_view text) {
    constexpr std::size_t kLargestWrite = 1u << 30;
    while (!text.empty()) {
        const int n =
            ::_write(fd, text.data(), static_cast<unsigned>(std::min(text.size(), kLargestWrite)));
        if (n < 0) return errno;
        if (n == 0) return EIO;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int CloseFile(int fd) {
    return ::_close(fd) == 0 ? 0 : errno;
}

int OpenRegularFile(const std::string& path, int& fd) {
    if (const int error = OpenForReading(path, fd); error != 0) return error;
    if (!IsRegularFile(fd)) {
        ::_close(fd);
        fd = -1;
        return NotARegularFile;
    }
    return 0;
}

int OpenForRewriting(const std::string& path, int& fd) {
    return OpenHandle(path, GENERIC_WRITE, OPEN_EXISTING, _O_WRONLY, fd);
}

int ResizeFile(int fd, std::uint64_t size) {
    return ::_chsize_s(fd, static_cast<__int64>(size));
}

bool IsRegularFile(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

namespace {

// The console behind the descriptor; null for anything else. _isatty is true for every
// character device, the NUL device too; only a console has a console mode.
HANDLE ConsoleOf(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode) == 0) return nullptr;
    return handle;
}

}  // namespace

bool IsTerminal(int fd) {
    return ConsoleOf(fd) != nullptr;
}

bool TakesCharacters(int fd) {
    return ConsoleOf(fd) != nullptr;
}

int WriteText(int fd, std::string_view text) {
    const HANDLE console = ConsoleOf(fd);
    if (console == nullptr) return WriteAll(fd, text);
    // Bytes would be read in the console's code page (850 in a German cmd), which shows
    // neither UTF-8 nor Windows-1252 right; characters show as they are.
    const std::wstring wide = Wide(text);
    std::wstring_view rest = wide;
    // Older consoles refuse a single write of more than about 64 KB.
    constexpr std::size_t kLargestWrite = 8192;
    while (!rest.empty()) {
        std::size_t n = std::min(rest.size(), kLargestWrite);
        // A character beyond U+FFFF is written whole, never as half of its surrogate pair.
        if (n < rest.size() && IS_HIGH_SURROGATE(rest[n - 1])) --n;
        DWORD written = 0;
        if (!::WriteConsoleW(console, rest.data(), static_cast<DWORD>(n), &written, nullptr))
            return ErrnoOf(::GetLastError());
        if (written == 0) return EIO;
        rest.remove_prefix(written);
    }
    return 0;
}

std::uint64_t RegularFileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

namespace {

// "\\.\pipe\name": a named pipe. Opening one, even only to look at it, takes one of the
// connections its server offers.
bool IsPipePath(std::string_view path) {
    constexpr std::string_view kPipes = "\\\\.\\pipe\\";
    if (path.size() <= kPipes.size()) return false;
    for (std::size_t i = 0; i < kPipes.size(); ++i) {
        const char ch = IsSeparator(path[i]) ? '\\' : path[i];
        if (std::tolower(static_cast<unsigned char>(ch)) != kPipes[i]) return false;
    }
    return true;
}

// Opens `path` only to ask about it: no access to its content, folders too.
HANDLE OpenToQuery(const std::string& path) {
    return ::CreateFileW(Wide(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info)) {
        return FileIdentity{
            info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }
    // Wine refuses that for a standard input redirected from a file, but tells its file id,
    // with a volume of 0 instead of the volume's serial number.
    FILE_ID_INFO id{};
    if (!::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) return std::nullopt;
    std::uint64_t file = 0;
    std::memcpy(&file, id.FileId.Identifier, sizeof file);
    return FileIdentity{id.VolumeSerialNumber, file, id.VolumeSerialNumber != 0};
}

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    if (IsPipePath(path)) return std::nullopt;
    const HANDLE handle = OpenToQuery(path);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return IdentityOfHandle(handle);
}

FileKind KindOfFile(const std::string& path) {
    if (IsPipePath(path)) return FileKind::Stream;
    const HANDLE handle = OpenToQuery(path);
    if (handle == INVALID_HANDLE_VALUE) {
        // Something that refuses even this (a file locked by its owner) is left to the
        // ordinary open, which says why.
        const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
    }
    FileKind kind = FileKind::Other;
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK: {
            BY_HANDLE_FILE_INFORMATION info{};
            const bool folder = ::GetFileInformationByHandle(handle, &info) &&
                                (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            kind = folder ? FileKind::Folder : FileKind::Regular;
            break;
        }
        case FILE_TYPE_CHAR:  // NUL, CON, COM1
        case FILE_TYPE_PIPE:
            kind = FileKind::Stream;
            break;
        default:
            break;
    }
    ::CloseHandle(handle);
    return kind;
}

std::optional<unsigned> FilePermissions(const std::string& path) {
    // Windows has one permission bit of its own: read-only.
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
}

int CreateNewFile(const std::string& path, unsigned, int& fd) {
    return OpenHandle(path, GENERIC_WRITE, CREATE_NEW, _O_WRONLY, fd);
}

int SetPermissions(int, unsigned) {
    // A new file is writable, which is all that the read-only bit could say; a read-only
    // target is refused by ReplaceFile.
    return 0;
}

int SyncFile(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return EBADF;
    return ::FlushFileBuffers(handle) ? 0 : ErrnoOf(::GetLastError());
}

int ReplaceFile(const std::string& from, const std::string& to) {
    // A read-only target is refused, as Windows itself does (Wine does not). Otherwise the
    // target is replaced in one step, and the call returns only when the rename is on the disk.
    const std::wstring target = Wide(to);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return EACCES;
    if (::MoveFileExW(Wide(from).c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return ErrnoOf(::GetLastError());
}

void SyncFolder(const std::string&) {
    // MOVEFILE_WRITE_THROUGH has made the rename durable already.
}

int RemoveFile(const char* path) {
    // Called from the console control thread: the main thread may still be writing to the
    // file, which then goes away when it is closed. Called after a crash too, when the heap
    // may be damaged: an ordinary path is converted on the stack.
    std::array<wchar_t, 4096> wide{};
    if (::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), static_cast<int>(wide.size())) >
        0) {
        return ::DeleteFileW(wide.data()) ? 0 : ErrnoOf(::GetLastError());
    }
    return ::DeleteFileW(Wide(path).c_str()) ? 0 : ErrnoOf(::GetLastError());
}

long ProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

bool ProcessRuns(long id) {
    if (id <= 0) return false;
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

void ReportOversizeWritesAsErrors() {
    // Windows has no file-size limit per process: a write that does not fit fails anyway.
}

void OnTerminationRequest(void (*handler)(int)) {
    // Ctrl+C, Ctrl+Break, closing the console, logging off and shutting down.
    terminationHandler.store(handler);
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

namespace {

// What OnCrash set up, read on the thread that crashes.
std::atomic<void (*)()> crashCleanup{nullptr};
std::atomic<const char*> crashMessage{nullptr};
std::atomic<bool> crashing{false};

// Straight to the handle: the C runtime's descriptors take locks that the crashed thread
// or another may hold.
void WriteRaw(const char* text, std::size_t size) {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(handle, text, static_cast<DWORD>(size), &written, nullptr);
}

// Removes what must not stay, says so with `cause` and ends the process with `exitCode`, at
// once: no atexit functions, no DLL detaching, no debugger.
[[noreturn]] void EndCrashed(const char* cause, std::size_t causeSize, UINT exitCode) {
    if (crashing.exchange(true)) {
        // Another thread crashes at the same time: the first one ends the process.
        for (;;) ::Sleep(INFINITE);
    }
    if (void (*cleanup)() = crashCleanup.load(); cleanup != nullptr) cleanup();
    if (const char* message = crashMessage.load(); message != nullptr) {
        WriteRaw(message, std::strlen(message));
        WriteRaw(cause, causeSize);
    }
    ::TerminateProcess(::GetCurrentProcess(), exitCode);
    for (;;) ::Sleep(INFINITE);
}

// A fault no one handles, on any thread: the exception code is the exit code, as Windows
// gives it, but without its crash report (or Wine's debugger, which writes one to standard
// output and may end the process with status 0).
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    char cause[] = " (Ausnahme 0x00000000)\n";
    constexpr std::size_t kFirstDigit = std::string_view(" (Ausnahme 0x").size();
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (std::size_t i = 0; i < 8; ++i)
        cause[kFirstDigit + i] = digits[(code >> (28 - 4 * i)) & 15];
    EndCrashed(cause, sizeof cause - 1, code);
}

// abort(), std::terminate among others: the C runtime ends with 3 after it.
extern "C" void OnAbort(int) {
    constexpr char cause[] = " (abort)\n";
    EndCrashed(cause, sizeof cause - 1, 3);
}

}  // namespace

void OnCrash(void (*cleanup)(), const char* message) {
    crashCleanup.store(cleanup);
    crashMessage.store(message);
    ::SetUnhandledExceptionFilter(OnUnhandledException);
    std::signal(SIGABRT, OnAbort);
}

void* OpenSharedLibrary(const std::string& file, std::string& reason) {
    HMODULE library = ::LoadLibraryW(Wide(file).c_str());
    if (library == nullptr) reason = SystemReason(ErrnoOf(::GetLastError()));
    return reinterpret_cast<void*>(library);
}

void* SharedLibraryFunction(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string ComposedText(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX / 4) ||
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                              static_cast<int>(utf8.size()), nullptr, 0) == 0)
        return std::string(utf8);
    const std::wstring wide = Wide(utf8);
    // The size asked for is an estimate; a second call gets the room it says it lacks.
    int size =
        ::NormalizeString(NormalizationC, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
    for (int attempt = 0; attempt < 3 && size > 0; ++attempt) {
        std::wstring composed(static_cast<std::size_t>(size), L'\0');
        const int length = ::NormalizeString(NormalizationC, wide.data(),
                                             static_cast<int>(wide.size()), composed.data(), size);
        if (length > 0) {
            composed.resize(static_cast<std::size_t>(length));
            return Utf8(composed);
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        size = -length;
    }
    return std::string(utf8);
}

}  // namespace Platform
