/*
 * Join, parent, sibling and fileName work on the text alone, cutting at the last '/', while the
 * other calls ask the system and follow symbolic links.
 */
#include "platform/io/Path.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace Tess {

Path Path::join(std::string_view name) const
{
    Path joined(*this);
    if (!joined.text_.empty() && joined.text_.back() != '/')
        joined.text_ += '/';
    joined.text_ += name;
    return joined;
}

Path Path::parent() const
{
    std::string_view text(text_);
    // Stops at one character, so "/" and "//" both end as "/" and give the root below.
    while (text.size() > 1 && text.back() == '/')
        text.remove_suffix(1);
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos)
        return Path();
    if (slash == 0)
        return Path("/");
    return Path(text.substr(0, slash));
}

Path Path::sibling(std::string_view name) const
{
    const std::size_t slash = text_.rfind('/');
    // Keeps the separator: in "/a/b" the last '/' is at 2, so "/a/" stays and the name follows.
    Path result(slash == String::npos ? std::string_view() : std::string_view(text_).substr(0, slash + 1));
    result.text_ += name;
    return result;
}

String Path::fileName() const
{
    const std::size_t slash = text_.rfind('/');
    return slash == String::npos ? text_ : String(text_.substr(slash + 1));
}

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

bool Path::present() const
{
    struct stat info {};
    if (text_.empty())
        return false;
    if (stat(text_.c_str(), &info) == 0)
        return true;
    // ENOTDIR means a part on the way is no folder, so nothing can be there; other errors, such as
    // EACCES, count as present.
    return errno != ENOENT && errno != ENOTDIR;
}

std::optional<Path> Path::resolved() const
{
    char* resolvedText = ::realpath(text_.c_str(), nullptr);
    if (resolvedText == nullptr)
        return std::nullopt;
    // Copies the text before the buffer, which realpath allocated, is freed.
    Path path(resolvedText);
    std::free(resolvedText);
    return path;
}

} // namespace Tess
