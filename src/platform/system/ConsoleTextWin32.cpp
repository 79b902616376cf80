#include "platform/system/ConsoleText.h"

#include "platform/text/TextConversion.h"
#include "platform/text/WindowsText.h"

#include <cstdio>
#include <windows.h>

namespace Tess::Platform {

void writeStandardError(std::string_view text)
{
    std::fflush(stderr);
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && console != nullptr && GetConsoleMode(console, &mode)) {
        const WString wide = toWide(text);
        DWORD written = 0;
        if (WriteConsoleW(console, windowsText(wide), static_cast<DWORD>(wide.size()), &written, nullptr))
            return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace Tess::Platform
