#pragma once

#include "platform/Export.h"
#include "platform/FrameAllocator.h"

#include <cstddef>
#include <string>

namespace Tess::Platform {

// The outcome of reading a file whole.
struct FileContents {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Failed;
    String bytes;       // the content, when read
    std::string error;  // why not, as one phrase: the system's reason, "a directory",
                        // "not a regular file" or "larger than N bytes"
};

// Reads a whole regular file of at most `maxBytes` bytes. The open never
// blocks, so a FIFO or a device is refused at once, like a directory; a file
// that grows past the limit while it is read is refused too. Missing means
// nothing exists at the path.
TESS_API FileContents readRegularFile(const char* path, std::size_t maxBytes);

} // namespace Tess::Platform
