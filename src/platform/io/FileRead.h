#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <string>

namespace Tess::Platform {

// The outcome of reading a file whole.
struct FileContents {
    enum class Status { Read, Missing, Failed };
    // Which step refused the file, for callers that word their own messages.
    enum class Failure {
        None,        // read (status Read)
        Open,        // the open or the status query failed: systemError tells why
        Directory,   // a directory is at the path
        NotRegular,  // a FIFO, a device, a socket
        TooLarge,    // more than the limit, found before or while reading
        Read,        // a read failed part way: systemError tells why
    };
    Status status = Status::Failed;
    Failure failure = Failure::None;
    int systemError = 0; // errno of an Open or Read failure, else 0
    String bytes;       // the content, when read
    std::string error;  // why not, as one phrase: the system's reason, "a directory",
                        // "not a regular file" or "larger than N bytes"
};

// Reads a whole regular file of at most `maxBytes` bytes. The open never
// blocks, so a FIFO or a device is refused at once, like a directory; a file
// that grows past the limit while it is read is refused too. Missing means
// nothing exists at the path (failure Open, systemError ENOENT). Room for the
// bytes comes from the framework heap; std::bad_alloc leaves when it is
// exhausted.
TESS_API FileContents readRegularFile(const char* path, std::size_t maxBytes);

} // namespace Tess::Platform
