/*
 * Reads the colour table behind a packed DIB header into a palette, and searches that palette for
 * a grey level. FindPaletteIndex builds the palette anew on each call, so its cost grows with the
 * table.
 */
#include "plugins/latentimagemarkpack/renderer/DibPalette.h"

#include "common/ByteOrder.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

std::optional<Tess::Platform::Palette> CreateDibPalette(const std::uint8_t* header)
{
    if (header == nullptr)
        return std::nullopt;
    const bool infoHeader = ReadLe32(header) == kInfoHeaderSize;
    const std::int32_t bitCount = DibBitCount(header);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8)
        return std::nullopt;

    std::uint32_t count = 1u << bitCount;
    // An info header's own count wins over the depth: 8 bits per pixel with a count of 16 gives 16
    // entries, not 256. A count of 0x10000 is masked to 0 and gives no palette.
    if (infoHeader && ReadLe32(header + 32) != 0)
        count = ReadLe32(header + 32) & 0xFFFF;
    if (count == 0)
        return std::nullopt;

    // Colour-table entries are stored blue, green, red: RGBQUAD after an info
    // header, RGBTRIPLE after a core header.
    const std::uint8_t* table = header + (infoHeader ? kInfoHeaderSize : kCoreHeaderSize);
    const std::size_t entryBytes = infoHeader ? 4 : 3;
    Tess::Platform::Palette palette;
    palette.version = Tess::Platform::kLogPaletteVersion;
    palette.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = table + i * entryBytes;
        // Swaps the stored blue, green, red into red, green, blue.
        palette.entries.push_back(Tess::Platform::PaletteEntry{entry[2], entry[1], entry[0], 0});
    }
    return palette;
}

bool FindPaletteIndex(const std::uint8_t* header, std::uint8_t grey, std::int32_t& index)
{
    const std::optional<Tess::Platform::Palette> palette = CreateDibPalette(header);
    if (!palette)
        return false;
    const std::int32_t bitCount = DibBitCount(header);
    if (bitCount != 1 && bitCount != 8)
        return false;
    // A shortened table is refused, such as 16 entries at 8 bits per pixel.
    if (palette->entries.size() != (std::size_t{1} << bitCount))
        return false;

    for (std::size_t i = 0; i < palette->entries.size(); ++i) {
        const Tess::Platform::PaletteEntry& entry = palette->entries[i];
        if (entry.red == grey && entry.green == grey && entry.blue == grey)
            index = static_cast<std::int32_t>(i);
    }
    return true;
}
