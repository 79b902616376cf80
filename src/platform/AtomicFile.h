#pragma once

#include "platform/Export.h"

#include <string_view>

namespace Tess::Platform {

// Writes bytes to a file as one step: a temporary file in the same directory
// is written, flushed and renamed over the target. On any failure the
// temporary file is removed, the target is left as it was and false is
// returned. The new file gets mode 0644 (less the umask).
TESS_API bool writeFileAtomically(const char* path, std::string_view bytes);

} // namespace Tess::Platform
