/*
 * Asks the whole screen's device context for its vertical resolution, using kDefaultScreenDpi when
 * that yields nothing positive.
 */
#include "plugins/latentimagemarkpack/renderer/ScreenResolution.h"

#include <windows.h>

std::int32_t SystemScreenDpi() noexcept
{
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return kDefaultScreenDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDefaultScreenDpi;
}
