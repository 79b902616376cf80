/*
 * Builds the messages for refused documents and throws them as DomError. The helpers that quote
 * document text pass it through excerpt(), so a long name or stray control character cannot spoil
 * a one-line message.
 */
#include "platform/io/DomRefusal.h"

#include "platform/core/Exception.h"
#include "platform/io/Dom.h"

#include <cstdio>

namespace Tess::Dom {

void refuse(std::string_view source, std::size_t offset, std::string_view what)
{
    std::string message;
    if (!source.empty()) {
        message.append(source);
        message += ": ";
    }
    message += "XML error at byte " + std::to_string(offset) + ": ";
    message.append(what);
    throw DomError(message);
}

// Longer text is cut after 32 bytes and "..." is added, so the result can reach 35 bytes.
std::string excerpt(std::string_view text)
{
    constexpr std::size_t kMax = 32;
    std::string shown(text.substr(0, kMax));
    for (char& c : shown) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    }
    if (text.size() > kMax)
        shown += "...";
    return shown;
}

std::string controlCharacterRefused(char c)
{
    char hex[8];
    // Going through unsigned char first prevents sign extension, so the byte prints as two digits.
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return std::string("control character ") + hex + " not allowed in XML";
}

std::string entityReferenceRefused(std::string_view body)
{
    return "entity reference '&" + excerpt(body) +
           ";' refused (only &lt; &gt; &amp; &apos; &quot; and character references are expanded)";
}

std::string characterReferenceRefused(std::string_view body)
{
    return "character reference '&" + excerpt(body) + ";' to no XML character";
}

std::string attributeGivenTwice(std::string_view name)
{
    return "attribute '" + excerpt(name) + "' given twice";
}

std::string nestedTooDeep()
{
    return "elements nested deeper than " + std::to_string(Node::kMaxDepth);
}

} // namespace Tess::Dom
