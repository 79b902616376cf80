#include "platform/shell/ShellLink.h"

#include "platform/core/ComRef.h"
#include "platform/io/AtomicFileNames.h"
#include "platform/text/TextConversion.h"
#include "platform/text/WindowsText.h"

#include <stdexcept>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace Tess::Platform {

namespace {

// Names tried for the temporary link before giving up.
constexpr int kNameAttempts = 100;

// The link's fields handed to the shell's link object; an empty text is left unset.
bool describeLink(IShellLinkW& shellLink, const ShellLink& link)
{
    if (FAILED(shellLink.SetPath(windowsText(link.targetPath))))
        return false;
    if (!link.description.empty() && FAILED(shellLink.SetDescription(windowsText(link.description))))
        return false;
    if (!link.arguments.empty() && FAILED(shellLink.SetArguments(windowsText(link.arguments))))
        return false;
    if (!link.workingDirectory.empty() && FAILED(shellLink.SetWorkingDirectory(windowsText(link.workingDirectory))))
        return false;
    if (!link.iconLocation.empty() && FAILED(shellLink.SetIconLocation(windowsText(link.iconLocation), link.iconIndex)))
        return false;
    return SUCCEEDED(shellLink.SetShowCmd(static_cast<int>(link.showCommand)));
}

// A name beside `path` that no file has yet.
bool freeTemporaryName(const char* path, WString& temporary)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = toWide(randomTemporaryName(path));
        if (GetFileAttributesW(windowsText(temporary)) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;
    }
    return false;
}

// The link object saves to a temporary file beside the target, which then
// replaces the target in one step.
bool saveAtomically(IShellLinkW& shellLink, const char* path)
{
    ComRef<IPersistFile> file;
    if (FAILED(shellLink.QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))))
        return false;
    WString temporary;
    if (!freeTemporaryName(path, temporary))
        return false;
    const WString target = toWide(path);
    if (SUCCEEDED(file->Save(windowsText(temporary), TRUE)) &&
        MoveFileExW(windowsText(temporary), windowsText(target), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileW(windowsText(temporary));
    return false;
}

} // namespace

bool saveShellLink(const ShellLink& link, const char* path)
{
    try {
        // What the link file cannot hold is refused as on every system.
        encodeShellLink(link);
    } catch (const std::length_error&) {
        return false;
    }
    // The caller's thread has the component object model (the bus host sets
    // it up on its threads); without it the link object is not made.
    ComRef<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shellLink.out()))))
        return false;
    return describeLink(*shellLink.get(), link) && saveAtomically(*shellLink.get(), path);
}

} // namespace Tess::Platform
