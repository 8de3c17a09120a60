#pragma once

// minizip's file functions over a descriptor of the platform layer, so that workbooks are read
// and written through the same open files as every other input and output (a path in any
// script on Windows, the temporary file beside an output that is committed at the end).

#include <minizip/ioapi.h>

namespace Convert {

/// The descriptor minizip works on, and the errno of its last failed call (0 if none).
struct ZipDescriptor {
    int fd = -1;
    int error = 0;
};

/// The file functions for minizip's unzOpen2_64 and zipOpen2_64: their path is not opened,
/// `descriptor` is used as it is, and closing leaves it open for its owner.
[[nodiscard]] zlib_filefunc64_def DescriptorFunctions(ZipDescriptor& descriptor);

}  // namespace Convert
