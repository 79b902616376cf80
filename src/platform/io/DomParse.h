#pragma once

// The platform side's XML parser, behind readTree: DomParsePosix.cpp reads
// with pugixml, DomParseWin32.cpp with the system's XmlLite.

#include "platform/io/DomTree.h"

#include <string_view>

namespace Tess::Dom {

// The byte order mark a UTF-8 text may open with.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// What a reader takes beyond XML 1.0.
struct ParseRules {
    // Character references to control characters (&#1; to &#31; but tab, line
    // feed and carriage return), which XML 1.0 refuses, are expanded. The
    // settings store writes its values' control characters so.
    bool controlCharacterReferences = false;
};

// Builds `tree` (fresh, holding its document node only) from UTF-8 text of
// at most Node::kMaxTextBytes bytes without NUL: elements with their
// attributes in order, text (references expanded, line ends as line feeds;
// white space kept only as an element's whole content), CDATA and comments,
// with the offsets of DomTree.h; processing instructions are dropped. An XML
// declaration the parser lets through becomes a node of its own for the
// checks of readTree. Malformed text, a DOCTYPE, references other than the five predefined
// entities and character references, and characters XML cannot carry are
// refused through refuse() in the words of DomRefusal.h where they are the
// same faults.
void parseTree(std::string_view text, std::string_view source, const ParseRules& rules, Tree& tree);

} // namespace Tess::Dom
