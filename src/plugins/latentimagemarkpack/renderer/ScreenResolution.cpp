/*
 * Resolves the screen resolution from LIM_SCREEN_DPI, leaving unset, malformed, zero or oversized
 * values to SystemScreenDpi().
 */
#include "plugins/latentimagemarkpack/renderer/ScreenResolution.h"

#include <cstdlib>
#include <limits>

std::int32_t ScreenDpi() noexcept
{
    const char* text = std::getenv("LIM_SCREEN_DPI");
    if (text == nullptr || *text == '\0')
        return SystemScreenDpi();
    std::int64_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return SystemScreenDpi();
        value = value * 10 + (*p - '0');
        // Tested after each digit, so a long number stops here before the 64-bit value can
        // overflow.
        if (value > std::numeric_limits<std::int32_t>::max())
            return SystemScreenDpi();
    }
    return value > 0 ? static_cast<std::int32_t>(value) : SystemScreenDpi();
}
