/*
 * Implements the environment helpers on the C library's single environment, where an empty value
 * counts as set.
 */
#include "support/Environment.h"

#include <cstdlib>

std::optional<std::string> GetEnv(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

void SetEnv(const char* name, const char* value)
{
    ::setenv(name, value, 1);
}

void UnsetEnv(const char* name)
{
    ::unsetenv(name);
}
