/*
 * Opens a regular file with the POSIX calls and hands its descriptor to an object that closes it
 * when destroyed.
 */
#include "platform/io/FileRead.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tess::Platform {

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd(other.fd), failure(other.failure), systemError(other.systemError), size(other.size)
{
    // Marks the source as empty, so that its destructor does not close the descriptor now held
    // here.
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
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait before its type could be
    // checked.
    file.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        file.failure = FileContents::Failure::Open;
        // Saved before the close below, which may change errno.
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

} // namespace Tess::Platform
