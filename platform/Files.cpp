// The part of the file layer that is the same on every system, built on its primitives.

#include "platform/Files.hpp"

#include <cerrno>
#include <system_error>

namespace Platform {

std::filesystem::path FilesystemPath(std::string_view utf8) {
    const std::u8string text(utf8.begin(), utf8.end());
    return std::filesystem::path(text);
}

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool CanCreateFilesIn(const std::string& folder) {
    // Asking for rights is not enough: Windows' access lists, an immutable folder or a medium
    // mounted read-only refuse new files that the rights would allow.
    const std::string stem = JoinPath(folder, ".korvan-probe-" + std::to_string(ProcessId()) + "-");
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string probe = stem + std::to_string(attempt);
        int fd = -1;
        const int error = CreateNewFile(probe, 0600, fd);
        if (error == EEXIST) continue;  // left by a process that ended half-way
        if (error != 0) return false;
        CloseFile(fd);
        RemoveFile(probe.c_str());
        return true;
    }
    return false;
}

std::optional<std::chrono::seconds> TimeSinceWritten(const std::string& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(FilesystemPath(path), error);
    if (error) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::filesystem::file_time_type::clock::now() - written);
}

bool CanWriteFile(const std::string& path) {
    return CheckWritable(path) == 0;
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

bool SameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = IdentityOfFile(a);
    const std::optional<FileIdentity> second = IdentityOfFile(b);
    return first && second && *first == *second;
}

int ReadFully(int fd, char* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    while (got < count) {
        std::size_t some = 0;
        if (const int error = ReadSome(fd, buffer + got, count - got, some); error != 0)
            return error;
        if (some == 0) break;
        got += some;
    }
    return 0;
}

int ReadWholeFile(const std::string& path, std::string& text) {
    int fd = -1;
    if (const int error = OpenRegularFile(path, fd); error != 0) return error;
    text.clear();
    char buffer[65536];
    for (;;) {
        std::size_t got = 0;
        if (const int error = ReadSome(fd, buffer, sizeof buffer, got); error != 0) {
            CloseFile(fd);
            return error;
        }
        if (got == 0) break;
        text.append(buffer, got);
    }
    CloseFile(fd);
    return 0;
}

}  // namespace Platform
