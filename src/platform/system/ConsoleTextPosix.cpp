#include "platform/system/ConsoleText.h"

#include <cstdio>

namespace Tess::Platform {

void writeStandardError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace Tess::Platform
