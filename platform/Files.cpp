// The part of the file layer that is the same on every system, built on its primitives.

#include "platform/Files.hpp"

#include <system_error>

namespace Platform {

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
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
