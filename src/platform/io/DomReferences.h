#pragma once

// The references a document's text and attribute values may hold, expanded
// as every platform side's reader expands them: the five predefined entities
// and character references to XML characters.

#include "platform/core/FrameAllocator.h"

#include <cstdint>
#include <string_view>

namespace Tess::Dom {

// The code point of a character reference's body ("#65", "#x41"); 0 when it
// is malformed or too large.
std::uint32_t characterReference(std::string_view body);

enum class ReferenceOutcome {
    Expanded,
    EntityRefused,     // a named entity other than the predefined five
    CharacterRefused,  // a character reference to no XML character
};

// Appends what the reference with this body (what stands between '&' and
// ';') stands for. controlCharacters: references to the control characters
// XML 1.0 refuses are taken too (see ParseRules).
ReferenceOutcome appendReference(std::string_view body, bool controlCharacters, String& out);

} // namespace Tess::Dom
