/*
 * Makes a unique directory with mkdtemp and hands out a "registry" path inside it, which is not
 * itself created here.
 */
#include "support/ScopedRegistryRoot.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

ScopedRegistryRoot::ScopedRegistryRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/lim-registry-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory");
    removed_ = pattern;
    root_ = pattern + "/registry";
}

ScopedRegistryRoot::~ScopedRegistryRoot()
{
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(removed_, ignored);
}
