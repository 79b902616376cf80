#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <string_view>

namespace Tess {

// Splits text at every occurrence of a non-empty delimiter into pieces, in
// order. Empty pieces are kept: "a,,b" gives "a", "", "b"; "" gives one empty
// piece. An empty delimiter gives the whole text as one piece.
TESS_API Vector<String> split(std::string_view text, std::string_view delimiter);

} // namespace Tess
