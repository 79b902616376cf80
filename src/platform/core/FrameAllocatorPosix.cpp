#include "platform/core/FrameAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

namespace Tess {
namespace {

// Blocks from this size on (page-sized bitmaps) are aligned to the huge page
// size and offered huge pages, so that touching them first costs a few page
// faults instead of one per 4 KiB.
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

} // namespace

void* frameAllocate(std::size_t bytes) noexcept
{
    if (bytes < kLargeBlock)
        return std::malloc(bytes == 0 ? 1 : bytes);
    // Rounding up to whole huge pages must not wrap around (a 32-bit size_t
    // reaches the top with page-sized requests).
    if (bytes > SIZE_MAX - (kHugePage - 1))
        return nullptr;
    void* block = nullptr;
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (posix_memalign(&block, kHugePage, rounded) != 0)
        return nullptr;
    madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void frameDeallocate(void* block) noexcept
{
    std::free(block);
}

} // namespace Tess
