/*
 * Holds the size, request and clipping checks of the monochrome bitmap that do not depend on how
 * its pixels are stored. They work on dimensions and header fields alone.
 */
#include "platform/system/MonoBitmap.h"

#include "common/ByteOrder.h"

#include <algorithm>
#include <limits>

namespace Tess::Platform {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

} // namespace

bool MonoBitmap::canHold(std::int32_t widthPx, std::int32_t heightPx) noexcept
{
    if (widthPx <= 0 || heightPx <= 0)
        return false;
    // Widening first keeps widthPx + 7 from overflowing. The two sizes differ by row padding: 33
    // pixels take 5 bytes here but 8 in a DIB row.
    const std::uint64_t bytes = (static_cast<std::uint64_t>(widthPx) + 7) / 8 * static_cast<std::uint64_t>(heightPx);
    // The DIB of the bitmap must also fit its 32-bit biSizeImage field.
    const std::uint64_t dibBytes = (static_cast<std::uint64_t>(widthPx) + 31) / 32 * 4 * static_cast<std::uint64_t>(heightPx);
    return bytes <= std::numeric_limits<std::size_t>::max() && dibBytes <= std::numeric_limits<std::uint32_t>::max();
}

bool MonoBitmap::acceptsRequest(std::int32_t startRow, std::int32_t rowCount, const std::uint8_t* info,
                                std::int32_t& rows) const noexcept
{
    // The null test must come first, and `info` must have 20 readable bytes. A top-down header,
    // with its negative height, fails the height comparison.
    if (info == nullptr || ReadLe32(info) != kInfoHeaderSize ||
        static_cast<std::int32_t>(ReadLe32(info + 4)) != width_ ||
        static_cast<std::int32_t>(ReadLe32(info + 8)) != height_ || ReadLe16(info + 12) != 1 ||
        ReadLe16(info + 14) != 1 || ReadLe32(info + 16) != 0)
        return false;
    if (startRow < 0 || rowCount <= 0 || startRow >= height_)
        return false;
    // Subtracting avoids overflow in startRow + rowCount. With height 10, startRow 8 and rowCount
    // 5, `rows` is 2.
    rows = std::min(rowCount, height_ - startRow);
    return true;
}

bool MonoBitmap::clip(std::int32_t x, std::int32_t y, std::int32_t widthPx, std::int32_t heightPx,
                      std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) const noexcept
{
    if (widthPx <= 0 || heightPx <= 0)
        return false;
    // 64-bit edges: x + widthPx may exceed the 32-bit range.
    left = static_cast<std::int32_t>(std::max<std::int64_t>(x, 0));
    top = static_cast<std::int32_t>(std::max<std::int64_t>(y, 0));
    // Right and bottom are exclusive: x = -3 with widthPx 5 gives left 0 and right 2. A rectangle
    // wholly outside ends with left >= right or top >= bottom and returns false.
    right = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + widthPx, width_));
    bottom = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + heightPx, height_));
    return left < right && top < bottom;
}

} // namespace Tess::Platform
