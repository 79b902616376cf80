#pragma once

// One Unicode code point in UTF-8 and in UTF-16: the validity rules and the
// byte and code unit forms every converter of the framework and of the bus
// uses. Header only, as the bus library does not link the framework library.

#include <cstddef>
#include <string_view>

namespace Tess {

// U+FFFD, what converters put in place of what they cannot read.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
// U+FFFD in UTF-8.
inline constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

// UTF-16 surrogates: a high one followed by a low one is one character.
constexpr bool isHighSurrogate(char32_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool isLowSurrogate(char32_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool isSurrogate(char32_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// A character read from UTF-8 text by decodeUtf8.
struct Utf8Character {
    char32_t code = 0;        // the code point, when length is not 0
    std::size_t length = 0;   // its bytes, 1 to 4; 0 when the bytes are malformed
    bool cut = false;         // malformed only because the text ends inside a well-formed start
};

// The character starting at text[at] (at < text.size()). Well-formed means
// the shortest form of a code point up to U+10FFFF that is not a surrogate:
// leads C0, C1 and F5 to FF, stray continuation bytes, overlong forms,
// surrogates (ED A0 to ED BF) and values past U+10FFFF (F4 90 and up) are
// malformed, and the bytes are checked in order, so a bad byte before the
// end of the text is malformed even when the text is also too short.
constexpr Utf8Character decodeUtf8(std::string_view text, std::size_t at) noexcept
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {lead, 1, false};
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80;   // the second byte's bounds, which rule out overlong
    unsigned char high = 0xBF;  // forms, surrogates and values past U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size())
            return {0, 0, true};
        const auto next = static_cast<unsigned char>(text[at + k]);
        const unsigned char lowest = k == 1 ? low : 0x80;
        const unsigned char highest = k == 1 ? high : 0xBF;
        if (next < lowest || next > highest)
            return {};
        code = (code << 6) | (next & 0x3Fu);
    }
    return {code, length, false};
}

// Writes the UTF-8 form of `code` (at most U+10FFFF) to out[0..3] and
// returns its length, 1 to 4.
constexpr std::size_t encodeUtf8(char32_t code, char* out) noexcept
{
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

// Appends the UTF-8 form of `code` (at most U+10FFFF) to a narrow string.
template <class Text>
void appendUtf8(Text& text, char32_t code)
{
    char bytes[4] = {};
    text.append(bytes, encodeUtf8(code, bytes));
}

// A character read from UTF-16 text by decodeUtf16.
struct Utf16Character {
    char32_t code = 0;       // the code point, or the unpaired surrogate itself
    std::size_t units = 0;   // 2 for a surrogate pair, else 1
};

// The character starting at text[at] (at < text.size()).
constexpr Utf16Character decodeUtf16(std::u16string_view text, std::size_t at) noexcept
{
    const char32_t unit = text[at];
    if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1]))
        return {0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(text[at + 1]) - 0xDC00), 2};
    return {unit, 1};
}

// Appends the UTF-16 form of `code` (at most U+10FFFF) to a wide string.
template <class Text>
void appendUtf16(Text& text, char32_t code)
{
    if (code >= 0x10000) {
        code -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (code >> 10));
        text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        text += static_cast<char16_t>(code);
    }
}

} // namespace Tess
