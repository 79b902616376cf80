#include "platform/io/FileRead.h"
#include "platform/io/FileReadOutcome.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tess::Platform {

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd(other.fd), failure(other.failure), systemError(other.systemError), size(other.size)
{
    other.fd = -1;
}

RegularFile::~RegularFile()
{
    if (fd >= 0)
        ::close(fd);
}

RegularFile openRegularFile(const char* path)
{
    RegularFile file;
    file.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        file.failure = FileContents::Failure::Open;
        file.systemError = errno;
    } else if (S_ISDIR(info.st_mode)) {
        file.failure = FileContents::Failure::Directory;
    } else if (!S_ISREG(info.st_mode)) {
        file.failure = FileContents::Failure::NotRegular;
    } else {
        file.size = static_cast<std::uint64_t>(info.st_size);
        return file;
    }
    if (file.fd >= 0) {
        ::close(file.fd);
        file.fd = -1;
    }
    return file;
}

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
