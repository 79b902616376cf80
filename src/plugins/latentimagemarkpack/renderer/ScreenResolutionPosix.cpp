#include "plugins/latentimagemarkpack/renderer/ScreenResolution.h"

// The word is drawn without a display here: the screen is the classic
// 96-per-inch one.
std::int32_t SystemScreenDpi() noexcept
{
    return kDefaultScreenDpi;
}
