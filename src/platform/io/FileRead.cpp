#include "platform/io/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tess::Platform {
namespace {

FileContents failed(FileContents::Failure failure, std::string why, int systemError = 0)
{
    FileContents contents;
    contents.failure = failure;
    contents.systemError = systemError;
    contents.error = std::move(why);
    return contents;
}

FileContents systemFailure(FileContents::Failure failure, int error)
{
    return failed(failure, std::strerror(error), error);
}

FileContents tooLarge(std::size_t maxBytes)
{
    return failed(FileContents::Failure::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
}

} // namespace

FileContents readRegularFile(const char* path, std::size_t maxBytes)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        FileContents contents = systemFailure(FileContents::Failure::Open, error);
        if (error == ENOENT)
            contents.status = FileContents::Status::Missing;
        return contents;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return systemFailure(FileContents::Failure::Open, errno);
    if (S_ISDIR(info.st_mode))
        return failed(FileContents::Failure::Directory, "a directory");
    if (!S_ISREG(info.st_mode))
        return failed(FileContents::Failure::NotRegular, "not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return tooLarge(maxBytes);

    FileContents contents;
    // Room for what the file holds now, so that a large file is not copied
    // while it is read; one that grows meanwhile still reads on.
    contents.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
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
    contents.status = FileContents::Status::Read;
    return contents;
}

} // namespace Tess::Platform
