#pragma once

// Files, paths and processes as the operating system offers them: the one place where the two
// systems' file calls differ (the environment and signals are read through the C library,
// which both systems share). Errors come back as errno values (0 for success), which SystemReason
// turns into text; descriptors are plain ints.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int StandardError = 2;

/// The error of a read that found something other than a regular file (a folder, a pipe, a
/// device); not an errno value.
inline constexpr int NotARegularFile = -2;

// --- Paths ---

/// The folder part of a file path, without a trailing separator except for the root itself
/// ("/opt/korvan/korvan" → "/opt/korvan", "/korvan" → "/"); "." for a bare file name.
[[nodiscard]] std::string ParentFolder(std::string_view filePath);

/// The last part of a path, after its last separator ("/opt/korvan/GPS.ini" → "GPS.ini").
[[nodiscard]] std::string FileName(std::string_view filePath);

/// `folder`, one separator and `name`; no second separator after a folder that ends with one
/// (the root "/" gives "/GPS.ini").
[[nodiscard]] std::string JoinPath(std::string_view folder, std::string_view name);

/// A path text (UTF-8, as every path in this program) as a std::filesystem::path, and back.
/// The narrow strings of std::filesystem are in the ANSI code page on Windows, so a plain
/// conversion would garble every name outside it ("Prüf Ordner"); these go through char8_t.
[[nodiscard]] std::filesystem::path FilesystemPath(std::string_view utf8);
[[nodiscard]] std::string Utf8Path(const std::filesystem::path& path);

/// The separator between the folders of a search-path variable such as PROJ_DATA.
[[nodiscard]] char SearchPathSeparator();

/// The end of a line of text that other programs of the system expect, as in text put on the
/// clipboard: "\r\n" on Windows, "\n" elsewhere.
[[nodiscard]] const char* TextLineEnd();

/// The full path of the running executable, or empty when the system does not tell it.
[[nodiscard]] std::string ExecutablePath();

/// The folder where the system keeps PROJ's data for every program ("/usr/share/proj" on
/// Debian); empty where the system has none (Windows).
[[nodiscard]] std::string SystemProjDataFolder();

// --- The user's folders and this process's rights ---

/// Sets the environment variable `name` of this process to `value`, or removes it when `value`
/// is null (for tests that point a lookup elsewhere).
void SetProcessVariable(const char* name, const char* value);

/// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, otherwise
/// ".config" in the home folder ($HOME, or the account's when it is unset). Empty when no
/// home folder is known.
[[nodiscard]] std::string UserConfigFolder();

/// Whether this process can create files in `folder`, found by trying: a probe file is
/// created there and removed at once. Rights, a read-only medium, an immutable folder and the
/// access rules of Windows all answer alike; false when the folder does not exist.
[[nodiscard]] bool CanCreateFilesIn(const std::string& folder);

/// Whether `path` is there (as anything: file, folder, ...).
[[nodiscard]] bool Exists(const std::string& path);

/// Whether this process may write the existing file `path` (rights of its effective user).
[[nodiscard]] bool CanWriteFile(const std::string& path);

/// Creates `folder` with the missing folders above it, each new one readable by the user
/// alone (0700), as the configuration folders of a user are.
/// @return 0, or the errno of the folder that could not be made.
[[nodiscard]] int MakeFolders(const std::string& folder);

/// The file that `path` finally names: symbolic links of its last part followed (a relative
/// link from the link's folder), so that a replacement lands on the link's target. `path`
/// itself when it is no link; the last target named when a link dangles.
[[nodiscard]] std::string FinalTarget(const std::string& path);

/// The names of the entries of `folder` (without "." and ".."); empty when it cannot be read.
[[nodiscard]] std::vector<std::string> FolderEntries(const std::string& folder);

/// Whether this process may write to the file or folder at `path`. @return 0 or the errno.
/// On Windows a file is opened for writing (and closed untouched) to find out.
[[nodiscard]] int CheckWritable(const std::string& path);

/// Prepares a console program and returns its arguments after the program name, as UTF-8.
/// On Windows it also puts the standard streams into binary mode (no CR LF translation, no
/// Ctrl+Z as the end of input). The console's code page stays the user's: text for the console
/// goes through WriteText.
[[nodiscard]] std::vector<std::string> StartConsoleProgram(int argc, char** argv);

// --- Text for the user ---

/// Whether text written to the descriptor with WriteText reaches the user as characters, not
/// as bytes: a Windows console, which shows every character whatever its code page. Such text
/// is UTF-8 and wants no byte-order mark. False on POSIX systems, whose terminals read the
/// bytes, and for files and pipes everywhere.
[[nodiscard]] bool TakesCharacters(int fd);

/// Writes the UTF-8 `text` as the user should read it: to a Windows console through its
/// wide-character interface (umlauts and ß show right under code page 850 or 1252 alike),
/// anywhere else as the bytes themselves (see WriteAll). Bytes that are no UTF-8 reach a
/// console as U+FFFD. @return 0, or the errno of the write that failed.
[[nodiscard]] int WriteText(int fd, std::string_view text);

// --- Errors ---

/// The system's text for an errno value.
[[nodiscard]] std::string SystemReason(int error);

// --- Reading and writing ---

/// Opens an existing file for reading. @return 0 or the errno.
[[nodiscard]] int OpenForReading(const std::string& path, int& fd);

/// Reads up to `count` bytes, retrying after interrupts; `got` is 0 at the end of the input.
/// @return 0 or the errno.
[[nodiscard]] int ReadSome(int fd, char* buffer, std::size_t count, std::size_t& got);

/// Reads until `count` bytes are there or the input ends, carrying on after short reads; `got`
/// is how many came, also when an error ended the reading. @return 0 or the errno.
[[nodiscard]] int ReadFully(int fd, char* buffer, std::size_t count, std::size_t& got);

/// Moves the position of the open file to `offset` from its start (SEEK_SET), from the
/// current position (SEEK_CUR) or from its end (SEEK_END); `position` gets the new one.
/// @return 0 or the errno.
[[nodiscard]] int SeekFile(int fd, std::int64_t offset, int whence, std::uint64_t& position);

/// Writes all of `text` to the descriptor, across short writes and interrupts.
/// @return 0, or the errno of the write that failed.
[[nodiscard]] int WriteAll(int fd, std::string_view text);

/// Closes the descriptor. @return 0 or the errno.
int CloseFile(int fd);

/// Opens the file at `path` for reading without blocking, and only if it is a regular file.
/// @return 0, the errno, or NotARegularFile (nothing left open) for anything else.
[[nodiscard]] int OpenRegularFile(const std::string& path, int& fd);

/// Reads the whole regular file at `path` into `text`. The file is opened without blocking, so
/// a pipe or a device in its place cannot hold the caller up.
/// @return 0, the errno, or NotARegularFile for anything but a regular file.
[[nodiscard]] int ReadWholeFile(const std::string& path, std::string& text);

/// Opens an existing file for writing from its start, without truncating it.
/// @return 0 or the errno.
[[nodiscard]] int OpenForRewriting(const std::string& path, int& fd);

/// Cuts or extends the open file to `size` bytes. @return 0 or the errno.
[[nodiscard]] int ResizeFile(int fd, std::uint64_t size);

/// Whether the open descriptor is a regular file (not a pipe, terminal or device).
[[nodiscard]] bool IsRegularFile(int fd);

/// Whether the descriptor is a terminal.
[[nodiscard]] bool IsTerminal(int fd);

/// How long ago the file at `path` was last written (negative for a time stamp in the future, as
/// a share with another clock may give); nothing when there is no such file.
[[nodiscard]] std::optional<std::chrono::seconds> TimeSinceWritten(const std::string& path);

/// The size of the regular file at `path`; 0 for anything else or when it cannot be seen.
[[nodiscard]] std::uint64_t RegularFileSize(const std::string& path);

/// What tells one file from every other on the computer, whatever path or link reaches it:
/// the device and inode number on POSIX systems, the volume serial number and file index on
/// Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    /// False where the system told the file but not its volume (under Wine, a standard input
    /// redirected from a file); such an identity matches the file on any volume.
    bool volumeKnown = true;

    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.file == b.file && (a.volume == b.volume || !a.volumeKnown || !b.volumeKnown);
    }
};

/// The identity of the file at `path` (links followed); nothing when it cannot be seen.
[[nodiscard]] std::optional<FileIdentity> IdentityOfFile(const std::string& path);

/// The identity of the file open as `fd`; nothing for a console or anything else that has
/// none the system tells.
[[nodiscard]] std::optional<FileIdentity> IdentityOfDescriptor(int fd);

/// Whether `a` and `b` name the same existing file, also through links, another spelling of
/// the path or a second hard link. False when either cannot be seen.
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);

/// What a path names, links followed.
enum class FileKind {
    Missing,  ///< nothing, or nothing this process can see
    Regular,
    Folder,
    Stream,  ///< a character device or a pipe: /dev/null, a terminal, a named pipe, NUL
    Other,   ///< a block device, a socket, ...
};

[[nodiscard]] FileKind KindOfFile(const std::string& path);

// --- Replacing a file ---

/// The permission bits of the file at `path`, or nothing when there is no such file.
[[nodiscard]] std::optional<unsigned> FilePermissions(const std::string& path);

/// Creates a new file for writing at `path`; fails with EEXIST when the name is taken.
/// `permissions` are reduced by the process's mask, as for any new file.
/// @return 0 or the errno.
[[nodiscard]] int CreateNewFile(const std::string& path, unsigned permissions, int& fd);

/// Gives the open file exactly these permission bits. @return 0 or the errno.
[[nodiscard]] int SetPermissions(int fd, unsigned permissions);

/// Flushes the file's data to the disk. @return 0 or the errno.
[[nodiscard]] int SyncFile(int fd);

/// Renames `from` over `to` in one step. @return 0 or the errno.
[[nodiscard]] int ReplaceFile(const std::string& from, const std::string& to);

/// Makes the latest renames in `folder` durable, where the file system allows it.
void SyncFolder(const std::string& folder);

/// Removes the file. Async-signal-safe, and allocates nothing for a path of up to 4,095
/// bytes. @return 0 or the errno.
int RemoveFile(const char* path);

// --- Processes ---

/// The id of this process.
[[nodiscard]] long ProcessId();

/// Whether a process with this id runs (possibly under another user).
[[nodiscard]] bool ProcessRuns(long id);

/// Makes a write beyond the process's file-size limit fail with EFBIG instead of ending the
/// process, so that it can be reported and cleaned up like any other write error.
void ReportOversizeWritesAsErrors();

/// Calls `handler` when the user or the system asks the process to end (interrupt,
/// termination, hang-up).
void OnTerminationRequest(void (*handler)(int));

/// Calls `cleanup` when the process crashes on any thread: a fault (an access violation, an
/// illegal instruction, an arithmetic fault) or abort() (std::terminate, an exception no one
/// catches). Then `message` goes to standard error with the cause appended (" (Signal 11)",
/// " (Ausnahme 0xC0000005)") and a line end, and the process ends as the crash ends it, never
/// with status 0: by the signal on POSIX systems; on Windows with the exception code as the
/// exit code (0xC0000005, -1073741819, for an access violation; Wine gives its lowest byte, 5,
/// to Linux) or 3 after abort(), and without the system's or Wine's crash report, which Wine
/// would write to standard output. `cleanup` runs in a signal handler or on a thread whose heap
/// may be damaged: it must be async-signal-safe and allocate nothing. `message` must stay
/// valid. Only one cleanup is kept; the latest call wins.
void OnCrash(void (*cleanup)(), const char* message);

// --- Text ---

/// The UTF-8 text `utf8` in Unicode normalization form C (composed: "a" followed by a
/// combining diaeresis becomes "ä"), so that names typed and names stored by another system
/// compare equal; ICU does it on POSIX systems, the system itself on Windows. Text that is no
/// valid UTF-8 comes back as it is.
[[nodiscard]] std::string ComposedText(std::string_view utf8);

// --- Shared libraries ---

/// Loads the shared library `file`, a name that the system's loader looks up in its usual
/// places ("libproj.so.25"). Returns nullptr when it cannot, with the loader's reason in
/// `reason`. A loaded library stays loaded until the process ends.
[[nodiscard]] void* OpenSharedLibrary(const std::string& file, std::string& reason);

/// The address of the function `name` in a library from OpenSharedLibrary; nullptr when the
/// library has no such function.
[[nodiscard]] void* SharedLibraryFunction(void* library, const char* name);

}  // namespace Platform
