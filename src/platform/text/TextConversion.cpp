#include "platform/text/TextConversion.h"

#include "platform/text/Iconv.h"

namespace Tess {
namespace {

// The sequence starting at text[at]: its length when it is one well-formed
// character, 0 when it is malformed. `cut` tells when it is a well-formed
// start that the end of the text interrupts.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, bool& cut) noexcept
{
    cut = false;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;   // the second byte's bounds, which rule out overlong
    unsigned char high = 0xBF;  // forms, surrogates and values past U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) {
            cut = true;
            return 0;
        }
        const auto next = static_cast<unsigned char>(text[at + k]);
        const unsigned char lowest = k == 1 ? low : 0x80;
        const unsigned char highest = k == 1 ? high : 0xBF;
        if (next < lowest || next > highest)
            return 0;
    }
    return length;
}

} // namespace

std::size_t wellFormedUtf8Length(std::string_view text, bool* cutAtEnd) noexcept
{
    std::size_t at = 0;
    bool cut = false;
    while (at < text.size()) {
        const std::size_t length = Utf8Sequence(text, at, cut);
        if (length == 0)
            break;
        at += length;
    }
    if (cutAtEnd != nullptr)
        *cutAtEnd = cut;
    return at;
}

bool isWellFormedUtf16(std::u16string_view wide) noexcept
{
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t unit = wide[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
            ++i;
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            return false;
    }
    return true;
}

WString toWide(std::string_view narrow)
{
    static constexpr char kReplacement[] = {'\xFD', '\xFF'};  // U+FFFD, UTF-16LE
    String bytes;
    Platform::convertCharset("UTF-8", "UTF-16LE", narrow, std::string_view(kReplacement, 2), bytes);
    WString wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return wide;
}

String toNarrow(std::u16string_view wide)
{
    String bytes(wide.size() * 2, '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        bytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(wide[i] >> 8);
    }
    String narrow;
    Platform::convertCharset("UTF-16LE", "UTF-8", bytes, "\xEF\xBF\xBD", narrow);
    return narrow;
}

} // namespace Tess
