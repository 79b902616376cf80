#include "platform/shell/ShellFolders.h"

#include "platform/text/TextConversion.h"

#include <cwchar>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>

namespace Tess::Platform {

extern const char kShellPathSeparator = '\\';

namespace {

// The shell's folder `csidl` as a UTF-8 path as the shell gives it
// (C:\Users\me\Desktop); empty when the shell knows none.
String shellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return String();
    return toNarrow(std::u16string_view(reinterpret_cast<const char16_t*>(path), std::wcslen(path)));
}

} // namespace

String desktopDirectory()
{
    return shellFolder(CSIDL_DESKTOPDIRECTORY);
}

String commonProgramsDirectory()
{
    return shellFolder(CSIDL_COMMON_PROGRAMS);
}

} // namespace Tess::Platform
