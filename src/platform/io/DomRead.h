#pragma once

// Reading a document into a Dom tree, the same on every platform side.

#include "platform/io/DomParse.h"
#include "platform/io/DomTree.h"

#include <string_view>

namespace Tess::Dom {

// Parses text into `tree` (fresh, holding its document node only) and checks
// it as Node::parseDocument describes: size, NUL, the side's parse, then one
// document element and nothing but blanks and comments beside it, the
// declaration only at the start, depth and unique attribute
// names. Leaves the declaration and top-level blanks out. DomError through
// refuse(); source (a path, or empty) starts every message.
void readTree(std::string_view text, std::string_view source, const ParseRules& rules, Tree& tree);

} // namespace Tess::Dom
