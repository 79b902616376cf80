/*
 * Takes a file's identity from a single stat call and asks access about a folder, working from the
 * path alone and keeping no state between calls.
 */
#include "platform/io/FileVersion.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Tess::Platform {

FileVersion fileVersionOf(const Path& path)
{
    FileVersion version;
    struct stat info {};
    // stat follows symbolic links, so a link gives the version of its target. Anything but a
    // regular file leaves the defaults in place, so two absent files compare equal.
    if (!path.native().empty() && ::stat(path.native().c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        version.exists = true;
        version.volume = static_cast<std::uint64_t>(info.st_dev);
        version.index = static_cast<std::uint64_t>(info.st_ino);
        version.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
        version.modifiedFraction = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
        version.size = static_cast<std::uint64_t>(info.st_size);
    }
    return version;
}

bool folderWritable(const Path& folder)
{
    return ::access(folder.native().c_str(), W_OK) == 0;
}

} // namespace Tess::Platform
