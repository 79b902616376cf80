#pragma once

#include <cstdint>

// The screen resolution the word's character height is sized for: logical
// pixels per inch of the screen in y.

// The resolution when neither LIM_SCREEN_DPI nor the system gives one.
constexpr std::int32_t kDefaultScreenDpi = 96;

// Logical pixels per inch of the screen in y: the positive decimal integer in
// the environment variable LIM_SCREEN_DPI, otherwise SystemScreenDpi()
// (anything else in the variable is ignored).
std::int32_t ScreenDpi() noexcept;

// The platform's own answer, one per platform side: the screen device's
// LOGPIXELSY on Windows; kDefaultScreenDpi where there is no such screen
// (this build's Linux side). Always positive.
std::int32_t SystemScreenDpi() noexcept;
