/*
 * Keeps a one-bit picture in ordinary process memory and copies it out as a bottom-up DIB. The
 * factory refuses sizes that canHold() rejects and starts every picture white. Single-pixel access
 * ignores points outside the picture, and the rectangle fill clips first and then goes through
 * setPixel(). Export reverses the row order and widens each row to the DIB's alignment, but leaves
 * the bits themselves unchanged.
 */
#include "platform/system/MonoBitmap.h"

#include "common/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace Tess::Platform {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

} // namespace

// Rows top-down, most significant bit leftmost, bit 1 = white.
struct MonoBitmap::Pixels {
    std::size_t stride;  // bytes per stored row
    Vector<std::uint8_t> bytes;
};

MonoBitmap::MonoBitmap(std::int32_t widthPx, std::int32_t heightPx, std::unique_ptr<Pixels> pixels) noexcept
    : width_(widthPx), height_(heightPx), pixels_(std::move(pixels))
{
}

MonoBitmap::~MonoBitmap() = default;

std::unique_ptr<MonoBitmap> MonoBitmap::create(std::int32_t widthPx, std::int32_t heightPx) noexcept
{
    if (!canHold(widthPx, heightPx))
        return nullptr;
    try {
        auto pixels = std::make_unique<Pixels>();
        // Rounds up to whole bytes with no further alignment: a width of 10 gives (10 + 7) / 8 = 2
        // bytes.
        pixels->stride = (static_cast<std::size_t>(widthPx) + 7) / 8;
        pixels->bytes.assign(pixels->stride * static_cast<std::size_t>(heightPx), 0xFF);
        return std::unique_ptr<MonoBitmap>(new MonoBitmap(widthPx, heightPx, std::move(pixels)));
    } catch (const std::exception&) {
        // The function is noexcept, so a failed allocation has to end here as null.
        return nullptr;
    }
}

void MonoBitmap::setPixel(std::int32_t x, std::int32_t y, bool black) noexcept
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint8_t& byte = pixels_->bytes[static_cast<std::size_t>(y) * pixels_->stride + static_cast<std::size_t>(x) / 8];
    // Bit 7 is the leftmost pixel: x = 10 falls in byte 1 with mask 0x80 >> 2 = 0x20.
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    if (black)
        byte = static_cast<std::uint8_t>(byte & ~mask);
    else
        byte = static_cast<std::uint8_t>(byte | mask);
}

bool MonoBitmap::isBlack(std::int32_t x, std::int32_t y) const noexcept
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    const std::uint8_t byte = pixels_->bytes[static_cast<std::size_t>(y) * pixels_->stride + static_cast<std::size_t>(x) / 8];
    return (byte & (0x80u >> (x % 8))) == 0;
}

void MonoBitmap::fillWhite() noexcept
{
    std::fill(pixels_->bytes.begin(), pixels_->bytes.end(), std::uint8_t{0xFF});
}

void MonoBitmap::fillWhite(std::int32_t x, std::int32_t y, std::int32_t widthPx, std::int32_t heightPx) noexcept
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!clip(x, y, widthPx, heightPx, left, top, right, bottom))
        return;
    for (std::int32_t row = top; row < bottom; ++row)
        for (std::int32_t column = left; column < right; ++column)
            setPixel(column, row, false);
}

int MonoBitmap::getDIBits(std::int32_t startRow, std::int32_t rowCount, void* bits, std::uint8_t* info) const noexcept
{
    std::int32_t rows = 0;
    if (!acceptsRequest(startRow, rowCount, info, rows))
        return 0;
    const std::size_t stride = pixels_->stride;
    // DIB rows end on a 4-byte boundary: width 10 gives 41 / 32 * 4 = 4 bytes, two more than the
    // stored row.
    const std::size_t dibStride = (static_cast<std::size_t>(width_) + 31) / 32 * 4;
    // Offset 20 is the header's image size. It covers the whole picture even for a partial
    // request, and is set before the null check so that a size query gets it too.
    WriteLe32(info + 20, static_cast<std::uint32_t>(dibStride * static_cast<std::size_t>(height_)));
    if (bits == nullptr)
        return rows;

    static constexpr std::uint8_t kBlackWhite[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    // Written only when pixels are wanted; info must then have room for 48 bytes, the header plus
    // two 4-byte colours.
    std::memcpy(info + kInfoHeaderSize, kBlackWhite, sizeof kBlackWhite);

    // A stored bit 1 is white, which is colour 1 of the table: rows copy as they are.
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::int32_t dibRow = startRow; dibRow < startRow + rows; ++dibRow) {
        // DIB row 0 is the bottom one: with a height of 5 it reads stored row 4.
        const std::uint8_t* source = pixels_->bytes.data() + static_cast<std::size_t>(height_ - 1 - dibRow) * stride;
        std::memcpy(out, source, stride);
        std::memset(out + stride, 0, dibStride - stride);
        out += dibStride;
    }
    return rows;
}

void* MonoBitmap::systemHandle() const noexcept
{
    return nullptr;
}

} // namespace Tess::Platform
