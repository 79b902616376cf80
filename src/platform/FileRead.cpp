/*
 * Reads a regular file whole into memory under a size limit. The file is opened first and examined
 * through its descriptor, so the checks and the reads concern the same file even if the path is
 * replaced meanwhile. The status becomes Read only at end of file, and a failure part way returns
 * a fresh result without the bytes gathered so far.
 */
#include "platform/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tess::Platform {
namespace {

FileContents failed(std::string why)
{
    FileContents contents;
    contents.error = std::move(why);
    return contents;
}

std::string tooLarge(std::size_t maxBytes)
{
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

} // namespace

FileContents readRegularFile(const char* path, std::size_t maxBytes)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is saved at once because the calls that build the message may change it.
        const int error = errno;
        FileContents contents = failed(std::strerror(error));
        if (error == ENOENT)
            contents.status = FileContents::Status::Missing;
        return contents;
    }
    // Closes the descriptor on every return path below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return failed("a directory");
    if (!S_ISREG(info.st_mode))
        return failed("not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        return failed(tooLarge(maxBytes));

    FileContents contents;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(std::strerror(errno));
        if (got == 0)
            break;
        // The size from fstat is only a snapshot, so the limit is tested before each append: with
        // a limit of 10, 8 bytes held and 3 more read are refused.
        if (contents.bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            return failed(tooLarge(maxBytes));
        contents.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    contents.status = FileContents::Status::Read;
    return contents;
}

} // namespace Tess::Platform
