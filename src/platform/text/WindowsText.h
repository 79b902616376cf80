#pragma once

// Windows side only: our UTF-16 text as the wide strings Windows' calls take.
#include "platform/core/FrameAllocator.h"

namespace Tess::Platform {

inline const wchar_t* windowsText(const WString& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace Tess::Platform
