#pragma once

// Which characters XML 1.0 takes where: in text, as white space and in
// names. Names are checked byte by byte on UTF-8 text, every non-ASCII byte
// being taken as part of a name character.

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace Tess {

// White space between markup: space, tab, line feed, carriage return.
constexpr bool isXmlSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A control character XML 1.0 cannot carry: NUL and every other one below
// 0x20 but tab, line feed and carriage return.
constexpr bool isXmlForbiddenByte(char c) noexcept
{
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Whether a character reference may name `code`: an XML 1.0 character.
constexpr bool isXmlChar(std::uint32_t code) noexcept
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// A byte that may start a name: an ASCII letter, '_', or any non-ASCII byte.
constexpr bool isXmlNameStartByte(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// A byte that may go on in a name: a start byte, an ASCII digit, '-' or '.'.
constexpr bool isXmlNameByte(char c) noexcept
{
    return isXmlNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A name without a colon ("PrintTicket", "psf").
inline bool isXmlLocalName(std::string_view name) noexcept
{
    return !name.empty() && isXmlNameStartByte(name.front()) && std::all_of(name.begin(), name.end(), isXmlNameByte);
}

// "name" or "prefix:name", each part a name without a colon.
inline bool isXmlQualifiedName(std::string_view name) noexcept
{
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return isXmlLocalName(name);
    return isXmlLocalName(name.substr(0, colon)) && isXmlLocalName(name.substr(colon + 1));
}

} // namespace Tess
