/*
 * Ends counted objects with their last reference and routes their memory through the framework
 * heap.
 */
#include "platform/core/RefCount.h"

#include "platform/core/FrameAllocator.h"

#include <new>

namespace Tess {

RefCount::~RefCount() = default;

void RefCount::release() const noexcept
{
    // fetch_sub returns the value before the decrement, so 1 means this call dropped the last
    // reference.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void* RefCount::operator new(std::size_t bytes)
{
    return frameAllocateOrThrow(bytes);
}

void RefCount::operator delete(void* block) noexcept
{
    frameDeallocate(block);
}

void* RefCount::operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return frameAllocate(bytes);
}

void RefCount::operator delete(void* block, const std::nothrow_t&) noexcept
{
    frameDeallocate(block);
}

} // namespace Tess
