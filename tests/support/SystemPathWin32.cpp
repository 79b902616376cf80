#include "support/SystemPath.h"

#include <filesystem>

std::string SystemPath(const std::string& buildPath)
{
    // The system's own full path: the working folder's drive for a rooted
    // path, every separator '\'.
    return std::filesystem::absolute(std::filesystem::u8path(buildPath)).make_preferred().u8string();
}
