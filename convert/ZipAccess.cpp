/*
 * Adapts minizip's 64-bit file-function table to an already open descriptor. Each callback gets
 * the ZipDescriptor through minizip's opaque pointer, does its I/O with the Platform calls, and
 * stores a failing call's errno there for zerror_file and for the descriptor's owner. Open returns
 * the descriptor itself as the stream and close does nothing, so the descriptor stays with whoever
 * opened it.
 */
#include "ZipAccess.hpp"

#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/Files.hpp"

namespace Convert {

namespace {

ZipDescriptor& Of(voidpf opaque) {
    return *static_cast<ZipDescriptor*>(opaque);
}

// Path and mode are ignored; the opaque descriptor doubles as the stream handle minizip passes
// back to the other callbacks.
voidpf ZCALLBACK OpenDescriptor(voidpf opaque, const void*, int) {
    return opaque;
}

// Returns the bytes actually read, which may be fewer than size; an error is recorded but still
// reported through that count.
uLong ZCALLBACK ReadDescriptor(voidpf opaque, voidpf, void* buffer, uLong size) {
    ZipDescriptor& d = Of(opaque);
    std::size_t got = 0;
    if (const int error = Platform::ReadFully(d.fd, static_cast<char*>(buffer), size, got);
        error != 0)
        d.error = error;
    return static_cast<uLong>(got);
}

uLong ZCALLBACK WriteDescriptor(voidpf opaque, voidpf, const void* buffer, uLong size) {
    ZipDescriptor& d = Of(opaque);
    const int error =
        Platform::WriteAll(d.fd, std::string_view(static_cast<const char*>(buffer), size));
    if (error != 0) {
        d.error = error;
        // Returning 0 instead of size tells minizip the write failed.
        return 0;
    }
    return size;
}

ZPOS64_T ZCALLBACK TellDescriptor(voidpf opaque, voidpf) {
    ZipDescriptor& d = Of(opaque);
    std::uint64_t position = 0;
    if (const int error = Platform::SeekFile(d.fd, 0, SEEK_CUR, position); error != 0) {
        d.error = error;
        // All bits set is minizip's failure value for tell.
        return static_cast<ZPOS64_T>(-1);
    }
    return position;
}

long ZCALLBACK SeekDescriptor(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    ZipDescriptor& d = Of(opaque);
    // minizip's seek constants are mapped to the C ones; any other origin is treated as SEEK_SET.
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
    if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
    // minizip hands a negative distance from the end as its two's complement.
    const auto distance = static_cast<std::int64_t>(offset);
    std::uint64_t position = 0;
    if (const int error = Platform::SeekFile(d.fd, distance, whence, position); error != 0) {
        d.error = error;
        return -1;
    }
    // minizip expects 0 on success; the new position SeekFile reports is not needed.
    return 0;
}

int ZCALLBACK CloseDescriptor(voidpf, voidpf) {
    // Leaves the descriptor open for its owner.
    return 0;
}

int ZCALLBACK DescriptorError(voidpf opaque, voidpf) {
    // Non-zero once any callback has failed, as these functions never reset it.
    return Of(opaque).error;
}

}  // namespace

zlib_filefunc64_def DescriptorFunctions(ZipDescriptor& descriptor) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenDescriptor;
    functions.zread_file = ReadDescriptor;
    functions.zwrite_file = WriteDescriptor;
    functions.ztell64_file = TellDescriptor;
    functions.zseek64_file = SeekDescriptor;
    functions.zclose_file = CloseDescriptor;
    functions.zerror_file = DescriptorError;
    functions.opaque = &descriptor;
    return functions;
}

}  // namespace Convert
