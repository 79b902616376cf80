#pragma once

// Windows side only: a path as Windows gives it ("C:\a\b", "\\?\C:\a") in the
// form the rest of the framework writes ("C:/a/b"), which Windows takes too.
// A path of MAX_PATH or more keeps the long form ("\\?\C:\...", '\'
// throughout), the only one that reaches it.
#include <string>
#include <string_view>

namespace Tess::Platform {

inline std::u16string frameworkPathOf(std::u16string text)
{
    constexpr std::u16string_view kLongForm = u"\\\\?\\";
    constexpr std::u16string_view kLongShare = u"\\\\?\\UNC\\";
    constexpr std::u16string_view kShare = u"\\\\";
    constexpr std::size_t kShortPathLimit = 260;  // MAX_PATH, with the terminating zero
    if (text.rfind(kLongShare, 0) == 0)
        text.replace(0, kLongShare.size(), kShare);
    else if (text.rfind(kLongForm, 0) == 0)
        text.erase(0, kLongForm.size());
    const char16_t separator = text.size() < kShortPathLimit ? u'/' : u'\\';
    for (char16_t& unit : text)
        if (unit == u'\\' || unit == u'/')
            unit = separator;
    if (separator == u'/')
        return text;
    if (text.rfind(kShare, 0) == 0)
        return std::u16string(kLongShare).append(text, kShare.size());
    return std::u16string(kLongForm).append(text);
}

} // namespace Tess::Platform
