#include "plugins/latentimagemarkpack/dialogs/TrackingTextLimit.h"

#include "platform/text/AnsiCodePage.h"

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Code units of the character starting at `at`.
std::size_t characterUnits(const Tess::WString& text, std::size_t at)
{
    return at + 1 < text.size() && isHighSurrogate(text[at]) && isLowSurrogate(text[at + 1]) ? 2 : 1;
}

} // namespace

bool LimitToAnsiBytes(Tess::WString& text, std::size_t maxBytes)
{
    if (text.empty())
        return false;
    Tess::String bytes;
    if (!Tess::Platform::wideToAnsi(text, Tess::Platform::ansiDefaultChar(), bytes))
        return false;  // no code page information: the text is taken as it is
    if (bytes.size() <= maxBytes)
        return false;
    // The longest prefix of whole characters within the limit. Bytes add up
    // character by character in these code pages, so measuring each
    // character once gives what removing characters from the end one at a
    // time would.
    std::size_t kept = 0;
    std::size_t keptBytes = 0;
    while (kept < text.size()) {
        const std::size_t units = characterUnits(text, kept);
        Tess::String character;
        Tess::Platform::wideToAnsi(std::u16string_view(text).substr(kept, units), Tess::Platform::ansiDefaultChar(),
                                   character);
        if (keptBytes + character.size() > maxBytes)
            break;
        keptBytes += character.size();
        kept += units;
    }
    text.resize(kept);
    return true;
}
