/*
 * Replaces a file through a temporary sibling; one flag carries the first failure past the
 * remaining steps to the close and the unlink.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Tess::Platform {

bool writeFileAtomically(const char* path, std::string_view bytes)
{
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;

    bool ok = true;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok) {
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    // The umask can only be read by setting it, hence the second call. It is needed because fchmod
    // does not apply it.
    const mode_t mask = umask(0);
    umask(mask);
    ok = ok && fchmod(fd, 0644 & ~mask) == 0;
    // The data is flushed before the rename, so the new name is not given to content still waiting
    // to be written.
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), path) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace Tess::Platform
