/*
 * Presence is judged by getenv's pointer, so an empty value counts.
 */
#include "platform/system/SystemInfo.h"

#include <cstdlib>

namespace Tess::Platform {

bool isEnvironmentVariableSet(const char* name)
{
    return std::getenv(name) != nullptr;
}

} // namespace Tess::Platform
