/*
 * Answers questions about a path by asking the system afresh each time; symbolic links are
 * followed, so a link whose target is gone counts as neither file nor directory.
 */
#include "platform/io/Path.h"

#include <cstdlib>
#include <sys/stat.h>

namespace Tess {

bool Path::fileExists() const
{
    struct stat info {};
    return !text_.empty() && stat(text_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool Path::directoryExists() const
{
    struct stat info {};
    return !text_.empty() && stat(text_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<Path> Path::resolved() const
{
    char* resolvedText = ::realpath(text_.c_str(), nullptr);
    if (resolvedText == nullptr)
        return std::nullopt;
    Path path(resolvedText);
    // realpath allocated the text with malloc, so it is freed here on the only way out that has
    // it.
    std::free(resolvedText);
    return path;
}

} // namespace Tess
