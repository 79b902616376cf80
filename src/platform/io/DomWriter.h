#pragma once

// Writes a Dom tree as XML text.

#include "platform/core/FrameAllocator.h"
#include "platform/io/DomTree.h"

#include <string_view>

namespace Tess::Dom {

// The declaration Node::toXml starts with.
inline constexpr std::string_view kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// `declaration` (written as given), then `top`: a document node's children,
// or an element with, after its own attributes, the namespace declarations
// ("xmlns", "xmlns:p") it inherits, the nearest of each. Elements go on lines
// of their own indented by two spaces per level, except after character data
// in the same parent, which they follow directly; an element without children
// is written "<name />"; the text ends with a line feed.
//
// In text, & < > are written as entity references; in attribute values & < "
// are, and tab, line feed and carriage return as character references, so
// that they read back as themselves. Other control characters become "&#NN;"
// in both (two decimal digits). A CDATA section holding "]]>" is split in two,
// a comment's "--" or final "-" gets a space after its first '-'.
String writeXml(const TreeNode& top, std::string_view declaration);

} // namespace Tess::Dom
