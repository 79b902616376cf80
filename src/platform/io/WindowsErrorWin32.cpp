/*
 * Turns Windows error codes into errno values by a fixed table, and into UTF-8 text by asking the
 * system for its message, trimming it and putting the caller's name in.
 */
#include "platform/io/WindowsError.h"

#include "platform/text/TextConversion.h"

#include <cerrno>
#include <windows.h>

namespace Tess::Platform {

int errnoOfWindowsError(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    default:
        // Codes without a case, 0 included, end here, so the result is never 0.
        return EIO;
    }
}

std::string windowsErrorText(unsigned long error, std::string_view insert)
{
    wchar_t* text = nullptr;
    // The system stores the address of a buffer it allocates in `text`, hence the cast, and
    // LocalFree must release it. Inserts are ignored because no arguments are passed for them.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return "error " + std::to_string(error);
    std::u16string wide(reinterpret_cast<const char16_t*>(text), length);
    LocalFree(text);
    // "Access is denied.\r\n" loses its line end first, then the full stop.
    while (!wide.empty() && (wide.back() == u'\n' || wide.back() == u'\r' || wide.back() == u' ' || wide.back() == u'.'))
        wide.pop_back();
    // Asked without inserts, the text keeps "%1" where the system would name
    // the file; the caller's name goes there instead.
    std::string narrow(toNarrow(wide));
    constexpr std::string_view kFirstInsert = "%1";
    // The search resumes after the inserted name, so a "%1" within it is not replaced again; an
    // empty insert leaves the text alone.
    for (std::size_t at = narrow.find(kFirstInsert); !insert.empty() && at != std::string::npos;
         at = narrow.find(kFirstInsert, at + insert.size()))
        narrow.replace(at, kFirstInsert.size(), insert);
    return narrow;
}

} // namespace Tess::Platform
