#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <string_view>

namespace Tess::Platform {

// Re-encodes `input` from charset `from` to charset `to`: "UTF-8", "UTF-16LE"
// or "CP" and a Windows code-page number (iconv names).
// Every input character the target
// charset cannot represent, and every malformed input sequence, becomes
// `replacement` (already in the target encoding) and the conversion goes on.
// Returns false, leaving `out` empty, when the system does not know the pair.
TESS_API bool convertCharset(const char* from, const char* to, std::string_view input,
                             std::string_view replacement, String& out);

// UTF-16 text as the bytes of charset "UTF-16LE", for convertCharset.
TESS_API String toUtf16LittleEndian(std::u16string_view wide);

} // namespace Tess::Platform
