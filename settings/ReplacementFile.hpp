#pragma once

// A file that replaces its target complete or not at all: the new content goes into a new file
// in the target's folder, which is flushed to the disk and then renamed over the target, so
// that a crash, a full disk or a killed process leaves either the old or the new file. A
// device or a pipe has no content to keep: when allowed, it is written into directly.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.hpp"

namespace Settings {

/// What a ReplacementFile may do besides replacing a regular file.
struct ReplacementOptions {
    /// A device or a pipe as the target (/dev/null, a named pipe, NUL on Windows) is opened and
    /// written into as it is, as a shell's ">" does; otherwise it is refused like a folder.
    /// Never is it renamed over.
    bool writeIntoDevices = false;
    /// Files that the removal of leftovers spares whatever their names: what the caller reads.
    std::vector<Platform::FileIdentity> spare;
};

class ReplacementFile {
  public:
    /// The step that failed, in German ("neue Datei anlegen", "Schreiben", …), and its errno.
    struct Failure {
        std::string step;
        int error = 0;
    };

    /// Creates the new file beside `target` (named after it, with ".new-", the process id and
    /// a counter), with the permissions of the file it will replace or, when there is none,
    /// the usual ones. A symbolic link is followed: its target is replaced and the link stays.
    /// A target that this process may not write is refused (Error() tells why), as is a
    /// folder, and a device or pipe unless `options` lets it be written into. New files of the
    /// same naming pattern that were last written over a minute ago by a process that no
    /// longer runs are removed first, but for those in options.spare. Check Error() before use.
    explicit ReplacementFile(std::string target, ReplacementOptions options = {});
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    /// Removes the new file unless Commit() succeeded.
    ~ReplacementFile();

    /// The descriptor to write to; -1 when the file could not be created or is done.
    [[nodiscard]] int Descriptor() const { return fd_; }

    /// Why the file could not be created, written or committed, or nothing.
    [[nodiscard]] const std::optional<Failure>& Error() const { return error_; }

    /// Appends `text` to the new file. @return false on failure (see Error()).
    bool Write(std::string_view text);

    /// Flushes the new file to the disk and renames it over the target.
    /// @return false on failure (see Error()); the target is then unchanged.
    bool Commit();

    /// Removes the new file; the target stays as it was.
    void Discard();

    /// Whether the target is a device or pipe that is written into as it is: Commit() and
    /// Discard() then only close it, and what has been written stays written.
    [[nodiscard]] bool WritesDirectly() const { return direct_; }

  private:
    bool Fail(std::string_view step, int error);
    void CreateBeside(const std::vector<Platform::FileIdentity>& spare);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool direct_ = false;
    std::optional<Failure> error_;
};

/// Writes `text` over the existing file at `path` in place, in one write from its start, then
/// cuts the file to that length and flushes it to the disk. For a file whose folder takes no
/// new file; unlike ReplacementFile not safe against a crash half-way.
/// @return the step that failed and its errno, or nothing.
[[nodiscard]] std::optional<ReplacementFile::Failure> RewriteInPlace(const std::string& path,
                                                                     std::string_view text);

/// The new file of the ReplacementFile open last, for a signal handler that has to remove it
/// (empty when there is none). Async-signal-safe to read.
[[nodiscard]] const char* PendingReplacementFile();

/// The German message for a failed replacement of `path`, as both programs show it:
/// "<path> kann nicht geschrieben werden (<step>): <the system's reason>".
[[nodiscard]] std::string NotWrittenText(const std::string& path,
                                         const ReplacementFile::Failure& failure);

}  // namespace Settings
