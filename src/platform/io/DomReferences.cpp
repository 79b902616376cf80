/*
 * Turns the body of one reference into the characters it stands for. The five named entities are
 * matched directly, and a body starting with '#' is decoded to a code point, checked against what
 * XML allows and appended as UTF-8. A refused reference leaves the output as it was.
 */
#include "platform/io/DomReferences.h"

#include "platform/io/XmlCharacters.h"
#include "platform/text/CodePoint.h"

namespace Tess::Dom {

// The body must hold at least its '#', which is skipped unchecked; appendReference tests for it
// before calling.
std::uint32_t characterReference(std::string_view body)
{
    // Only a lower-case x marks hexadecimal. "#X41" is read as decimal and fails at the X.
    const bool hex = body.size() > 1 && body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    std::uint32_t code = 0;
    for (char c : digits) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return 0;
        code = code * (hex ? 16U : 10U) + digit;
        // Testing after each digit keeps the sum far below 32 bits however many digits follow.
        if (code > 0x10FFFF)
            return 0;
    }
    return code;
}

ReferenceOutcome appendReference(std::string_view body, bool controlCharacters, String& out)
{
    if (body == "lt") {
        out += '<';
    } else if (body == "gt") {
        out += '>';
    } else if (body == "amp") {
        out += '&';
    } else if (body == "apos") {
        out += '\'';
    } else if (body == "quot") {
        out += '"';
    } else if (!body.empty() && body.front() == '#') {
        const std::uint32_t code = characterReference(body);
        // Zero, the mark of a malformed body, stays refused even when control characters are
        // taken.
        if (!isXmlChar(code) && !(controlCharacters && code > 0 && code < 0x20))
            return ReferenceOutcome::CharacterRefused;
        appendUtf8(out, code);
    } else {
        return ReferenceOutcome::EntityRefused;
    }
    return ReferenceOutcome::Expanded;
}

} // namespace Tess::Dom
