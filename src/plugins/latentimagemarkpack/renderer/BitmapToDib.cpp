#include "plugins/latentimagemarkpack/renderer/BitmapToDib.h"

#include "common/ByteOrder.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

constexpr std::uint32_t kBitFields = 3;  // BI_BITFIELDS

} // namespace

DibBlock BitmapToDib(const Tess::Platform::MonoBitmap& bitmap, std::uint32_t compression,
                     const Tess::Platform::Palette* palette)
{
    if (compression == kBitFields)
        return {};
    // The palette (the stock default one when none is given) only decides the
    // colours of a transfer from a colour bitmap; a monochrome bitmap always
    // converts to black and white, so it takes no part here.
    static_cast<void>(palette);

    // Step 1: the info header describing the wanted DIB.
    const std::int32_t width = bitmap.width();
    const std::int32_t height = bitmap.height();
    const auto bitCount = static_cast<std::uint16_t>(bitmap.planes() * bitmap.bitsPerPixel());
    std::array<std::uint8_t, kInfoHeaderSize> header{};
    WriteLe32(header.data() + 0, kInfoHeaderSize);
    WriteLe32(header.data() + 4, static_cast<std::uint32_t>(width));
    WriteLe32(header.data() + 8, static_cast<std::uint32_t>(height));
    WriteLe16(header.data() + 12, 1);
    WriteLe16(header.data() + 14, bitCount);
    WriteLe32(header.data() + 16, compression);
    const std::size_t colourCount = bitCount <= 8 ? std::size_t{1} << bitCount : 0;
    const std::size_t tableEnd = kInfoHeaderSize + 4 * colourCount;

    try {
        // Step 2: let the platform complete the header, biSizeImage above all.
        DibBlock dib(tableEnd, 0);
        std::memcpy(dib.data(), header.data(), header.size());
        bitmap.getDIBits(0, height, nullptr, dib.data());
        std::uint64_t imageBytes = ReadLe32(dib.data() + 20);
        if (imageBytes == 0) {
            imageBytes = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4 * static_cast<std::uint64_t>(height);
            if (compression != 0)
                imageBytes = imageBytes * 3 / 2;
        }
        if (imageBytes > std::numeric_limits<std::size_t>::max() - tableEnd)
            return {};

        // Step 3: room for the rows after the colour table, then the rows.
        dib.resize(tableEnd + static_cast<std::size_t>(imageBytes));
        if (bitmap.getDIBits(0, height, dib.data() + tableEnd, dib.data()) == 0)
            return {};
        return dib;
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
}
