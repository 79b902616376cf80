#include "platform/core/FrameAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <windows.h>

namespace Tess {

namespace {

// Blocks from this size on (page-sized bitmaps) come straight from the
// system's virtual memory, committed at once and given back whole.
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;

// A large block starts one allocation granule into its reservation; the
// granule in front holds the marker that tells frameDeallocate what it is.
constexpr std::uint64_t kLargeMarker = 0x4c494d5641524745ull;  // "LIMVARGE"

struct LargeHeader {
    std::uint64_t marker;
    void* reservation;
};

std::size_t Granule()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

} // namespace

void* frameAllocate(std::size_t bytes) noexcept
{
    if (bytes < kLargeBlock) {
        // Small blocks carry a header too, so that both kinds free alike.
        auto* header = static_cast<LargeHeader*>(std::malloc(sizeof(LargeHeader) + (bytes == 0 ? 1 : bytes)));
        if (header == nullptr)
            return nullptr;
        header->marker = 0;
        header->reservation = header;
        return header + 1;
    }
    const std::size_t granule = Granule();
    if (bytes > SIZE_MAX - granule)
        return nullptr;
    void* reservation = VirtualAlloc(nullptr, bytes + granule, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (reservation == nullptr)
        return nullptr;
    auto* block = static_cast<unsigned char*>(reservation) + granule;
    auto* header = reinterpret_cast<LargeHeader*>(block) - 1;
    header->marker = kLargeMarker;
    header->reservation = reservation;
    return block;
}

void frameDeallocate(void* block) noexcept
{
    if (block == nullptr)
        return;
    auto* header = static_cast<LargeHeader*>(block) - 1;
    if (header->marker == kLargeMarker)
        VirtualFree(header->reservation, 0, MEM_RELEASE);
    else
        std::free(header->reservation);
}

} // namespace Tess
