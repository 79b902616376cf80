#include "platform/io/Path.h"

#include <sys/stat.h>

namespace Tess {

bool Path::fileExists() const
{
    struct stat info {};
    return !text_.empty() && stat(text_.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace Tess
