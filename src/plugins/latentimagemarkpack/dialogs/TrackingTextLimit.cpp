#include "plugins/latentimagemarkpack/dialogs/TrackingTextLimit.h"

#include "platform/text/AnsiCodePage.h"
#include "platform/text/CodePoint.h"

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
        const std::size_t units = Tess::decodeUtf16(text, kept).units;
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
