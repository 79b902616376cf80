#include "platform/io/Path.h"

#include <windows.h>

namespace Tess {

bool Path::fileExists() const
{
    if (text_.empty())
        return false;
    const WString wide = toWide();
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(wide.c_str()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace Tess
