/*
 * Converts by way of wide text and keeps the input as fallback.
 */
#include "plugins/latentimagemarkpack/generation/ToAnsi.h"

#include "platform/text/AnsiCodePage.h"
#include "platform/text/TextConversion.h"

#include <cstring>

Tess::String toAnsi(const Tess::String& text)
{
    const char defaultChar = Tess::Platform::ansiDefaultChar();
    const Tess::WString wide = Tess::toWide(text);
    Tess::String converted;
    if (!Tess::Platform::wideToAnsi(wide, defaultChar, converted) || converted.empty())
        return text;
    // Makes the stored length agree with what C string functions would see.
    converted.resize(std::strlen(converted.c_str()));
    return converted;
}
