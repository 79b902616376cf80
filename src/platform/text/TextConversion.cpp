/*
 * Checks and converts between UTF-8 and UTF-16. The checks walk the text character by character
 * with the shared decoders; the conversions go through convertCharset, with UTF-16 held as
 * little-endian bytes.
 */
#include "platform/text/TextConversion.h"

#include "common/ByteOrder.h"
#include "platform/text/CodePoint.h"
#include "platform/text/Charset.h"

namespace Tess {

std::size_t wellFormedUtf8Length(std::string_view text, bool* cutAtEnd) noexcept
{
    std::size_t at = 0;
    bool cut = false;
    while (at < text.size()) {
        const Utf8Character character = decodeUtf8(text, at);
        // Tells why the walk stopped: for "ab" followed by E2 82 the result is 2 with cut true,
        // for "ab" followed by E2 41 it is 2 with cut false.
        cut = character.cut;
        if (character.length == 0)
            break;
        at += character.length;
    }
    if (cutAtEnd != nullptr)
        *cutAtEnd = cut;
    return at;
}

bool isWellFormedUtf16(std::u16string_view wide) noexcept
{
    for (std::size_t i = 0; i < wide.size();) {
        const Utf16Character character = decodeUtf16(wide, i);
        // decodeUtf16 joins a valid pair into a code from 0x10000 up, so a surrogate here is
        // unpaired.
        if (isSurrogate(character.code))
            return false;
        i += character.units;
    }
    return true;
}

WString toWide(std::string_view narrow)
{
    static constexpr char kReplacement[] = {static_cast<char>(kReplacementCharacter & 0xFF),
                                            static_cast<char>(kReplacementCharacter >> 8)};  // UTF-16LE
    String bytes;
    Platform::convertCharset("UTF-8", "UTF-16LE", narrow, std::string_view(kReplacement, 2), bytes);
    WString wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = ReadLe16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2 * i);
    return wide;
}

String toNarrow(std::u16string_view wide)
{
    String narrow;
    Platform::convertCharset("UTF-16LE", "UTF-8", Platform::toUtf16LittleEndian(wide), kReplacementUtf8, narrow);
    return narrow;
}

} // namespace Tess
