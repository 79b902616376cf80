/*
 * Returns the path as given, without resolving it: relative or empty stays so.
 */
#include "support/SystemPath.h"

std::string SystemPath(const std::string& buildPath)
{
    return buildPath;
}
