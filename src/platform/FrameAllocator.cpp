/*
 * Wraps malloc and free; a zero-byte request asks for one byte, since malloc(0) may return null.
 */
#include "platform/FrameAllocator.h"

#include <cstdlib>

namespace Tess {

void* frameAllocate(std::size_t bytes) noexcept
{
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void frameDeallocate(void* block) noexcept
{
    std::free(block);
}

} // namespace Tess
