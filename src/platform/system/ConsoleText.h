#pragma once

#include "platform/core/Export.h"

#include <string_view>

namespace Tess::Platform {

// Writes UTF-8 text (the framework's narrow form) to standard error so that
// whoever reads it sees the characters written: here the bytes go out as
// they are (terminals take UTF-8); on Windows a console gets the text as
// wide characters (WriteConsoleW), whatever code page it shows, while a
// file or a pipe gets the UTF-8 bytes.
TESS_API void writeStandardError(std::string_view text);

} // namespace Tess::Platform
