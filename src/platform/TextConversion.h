#pragma once

#include "platform/Export.h"
#include "platform/FrameAllocator.h"

#include <string_view>

namespace Tess {

// Narrow (UTF-8, the framework's form) to wide (UTF-16). Malformed bytes
// become U+FFFD. ASCII text comes back unchanged through toNarrow(toWide(t)).
TESS_API WString toWide(std::string_view narrow);

// Wide (UTF-16) to narrow (UTF-8). An unpaired surrogate becomes U+FFFD.
TESS_API String toNarrow(std::u16string_view wide);

} // namespace Tess
