#include "plugins/latentimagemarkpack/renderer/GenerationError.h"

#include <exception>

namespace {

thread_local std::string lastFailure;

} // namespace

void BeginGeneration() noexcept
{
    lastFailure.clear();
}

void FailGeneration(const std::string& reason) noexcept
{
    if (!lastFailure.empty())
        return;
    try {
        lastFailure = reason;
    } catch (const std::exception&) {
        // No room for the words: the caller still sees that no file came.
    }
}

const char* GenerationFailure() noexcept
{
    return lastFailure.c_str();
}
