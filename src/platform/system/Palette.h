#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cstdint>

namespace Tess::Platform {

// One logical palette entry: a colour and the entry's flags byte
// (PC_RESERVED, PC_EXPLICIT, PC_NOCOLLAPSE; 0 for an ordinary colour).
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

// Version of the logical palette layout every palette carries.
constexpr std::uint16_t kLogPaletteVersion = 0x300;

// A logical palette: its version and its entries in index order.
struct Palette {
    std::uint16_t version = kLogPaletteVersion;
    Vector<PaletteEntry> entries;
};

// The stock default palette: the 20 static system colours (the 16 VGA
// colours plus money green, sky blue, cream and medium grey), flags 0.
// Shared and never changes; thread-safe.
TESS_API const Palette& defaultPalette();

} // namespace Tess::Platform
