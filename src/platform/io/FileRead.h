#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tess::Platform {

// The outcome of reading a file whole.
struct FileContents {
    // Whether the file was read, and else which step refused it, for callers
    // that word their own messages.
    enum class Failure {
        None,        // read: bytes holds the content
        Open,        // the open or the status query failed: systemError tells why
        Directory,   // a directory is at the path
        NotRegular,  // a FIFO, a device, a socket
        TooLarge,    // more than the limit, found before or while reading
        Read,        // a read failed part way: systemError tells why
    };
    Failure failure = Failure::None;
    int systemError = 0; // errno of an Open or Read failure, else 0
    String bytes;       // the content, when read
    std::string error;  // why not, as one phrase: the system's reason, "a directory",
                        // "not a regular file" or "larger than N bytes"

    // Whether the file was read.
    bool wasRead() const noexcept { return failure == Failure::None; }
    // Whether nothing exists at the path: the open failed with ENOENT.
    bool missing() const noexcept { return failure == Failure::Open && systemError == ENOENT; }
};

// A file opened for reading by openRegularFile. Its descriptor is closed
// when the object goes.
struct TESS_API RegularFile {
    int fd = -1;  // the open file, or -1 when it was refused
    // None when open; else Open (systemError tells why), Directory or NotRegular.
    FileContents::Failure failure = FileContents::Failure::None;
    int systemError = 0;     // errno of an Open failure, else 0
    std::uint64_t size = 0;  // the file's size when it was opened

    RegularFile() = default;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();
};

// Opens `path` for reading when it is a regular file. The open never blocks,
// so a FIFO without a writer or a device is refused at once, like a
// directory; reads of the regular file it gives never block either.
TESS_API RegularFile openRegularFile(const char* path);

// Reads a whole regular file of at most `maxBytes` bytes, opened as
// openRegularFile does; a file that grows past the limit while it is read is
// refused too. Room for the bytes comes from the framework heap;
// std::bad_alloc leaves when it is exhausted.
TESS_API FileContents readRegularFile(const char* path, std::size_t maxBytes);

} // namespace Tess::Platform
