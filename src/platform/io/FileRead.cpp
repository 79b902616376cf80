// What both sides of file reading share: a whole file read through the
// side's openRegularFile and the C run-time's read.
#include "platform/io/FileRead.h"
#include "platform/io/FileReadOutcome.h"

#include <cerrno>
#include <unistd.h>

namespace Tess::Platform {

FileContents readRegularFile(const char* path, std::size_t maxBytes)
{
    const RegularFile file = openRegularFile(path);
    switch (file.failure) {
    case FileContents::Failure::None:
        break;
    case FileContents::Failure::Directory:
        return failed(FileContents::Failure::Directory, "a directory");
    case FileContents::Failure::NotRegular:
        return failed(FileContents::Failure::NotRegular, "not a regular file");
    default:
        return systemFailure(file.failure, file.systemError);
    }
    if (file.size > maxBytes)
        return tooLarge(maxBytes);

    FileContents contents;
    // Room for what the file holds now, so that a large file is not copied
    // while it is read; one that grows meanwhile still reads on.
    contents.bytes.reserve(static_cast<std::size_t>(file.size));
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemFailure(FileContents::Failure::Read, errno);
        if (got == 0)
            break;
        if (contents.bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            return tooLarge(maxBytes);
        contents.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return contents;
}

} // namespace Tess::Platform
