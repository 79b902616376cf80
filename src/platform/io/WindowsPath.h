#pragma once

// Windows side only: a path as Windows gives it ("C:\a\b", "\\?\C:\a") in the
// form the rest of the framework writes ("C:/a/b"), which Windows takes too.
#include <string>

namespace Tess::Platform {

inline std::u16string frameworkPathOf(std::u16string text)
{
    if (text.rfind(u"\\\\?\\", 0) == 0)
        text.erase(0, 4);
    for (char16_t& unit : text)
        if (unit == u'\\')
            unit = u'/';
    return text;
}

} // namespace Tess::Platform
