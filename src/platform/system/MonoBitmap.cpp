#include "platform/system/MonoBitmap.h"

#include "common/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Tess::Platform {

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;

} // namespace

MonoBitmap::MonoBitmap(std::int32_t widthPx, std::int32_t heightPx)
    : width_(widthPx), height_(heightPx), stride_((static_cast<std::size_t>(widthPx) + 7) / 8)
{
    pixels_.assign(stride_ * static_cast<std::size_t>(heightPx), 0xFF);
}

std::unique_ptr<MonoBitmap> MonoBitmap::create(std::int32_t widthPx, std::int32_t heightPx) noexcept
{
    if (widthPx <= 0 || heightPx <= 0)
        return nullptr;
    const std::uint64_t bytes = (static_cast<std::uint64_t>(widthPx) + 7) / 8 * static_cast<std::uint64_t>(heightPx);
    // The DIB of the bitmap must also fit its 32-bit biSizeImage field.
    const std::uint64_t dibBytes = (static_cast<std::uint64_t>(widthPx) + 31) / 32 * 4 * static_cast<std::uint64_t>(heightPx);
    if (bytes > std::numeric_limits<std::size_t>::max() || dibBytes > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    try {
        return std::unique_ptr<MonoBitmap>(new MonoBitmap(widthPx, heightPx));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void MonoBitmap::setPixel(std::int32_t x, std::int32_t y, bool black) noexcept
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::uint8_t& byte = pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) / 8];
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
    const std::uint8_t byte = pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) / 8];
    return (byte & (0x80u >> (x % 8))) == 0;
}

void MonoBitmap::fillWhite() noexcept
{
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0xFF});
}

void MonoBitmap::fillWhite(std::int32_t x, std::int32_t y, std::int32_t widthPx, std::int32_t heightPx) noexcept
{
    if (widthPx <= 0 || heightPx <= 0)
        return;
    // 64-bit edges: x + widthPx may exceed the 32-bit range.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(x) + widthPx, width_);
    const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(y) + heightPx, height_);
    for (std::int64_t row = top; row < bottom; ++row)
        for (std::int64_t column = left; column < right; ++column)
            setPixel(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), false);
}

int MonoBitmap::getDIBits(std::int32_t startRow, std::int32_t rowCount, void* bits, std::uint8_t* info) const noexcept
{
    if (info == nullptr || ReadLe32(info) != kInfoHeaderSize ||
        static_cast<std::int32_t>(ReadLe32(info + 4)) != width_ ||
        static_cast<std::int32_t>(ReadLe32(info + 8)) != height_ || ReadLe16(info + 12) != 1 ||
        ReadLe16(info + 14) != 1 || ReadLe32(info + 16) != 0)
        return 0;
    if (startRow < 0 || rowCount <= 0 || startRow >= height_)
        return 0;

    const std::size_t dibStride = (static_cast<std::size_t>(width_) + 31) / 32 * 4;
    WriteLe32(info + 20, static_cast<std::uint32_t>(dibStride * static_cast<std::size_t>(height_)));
    const std::int32_t rows = std::min(rowCount, height_ - startRow);
    if (bits == nullptr)
        return rows;

    static constexpr std::uint8_t kBlackWhite[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    std::memcpy(info + kInfoHeaderSize, kBlackWhite, sizeof kBlackWhite);

    // A stored bit 1 is white, which is colour 1 of the table: rows copy as they are.
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::int32_t dibRow = startRow; dibRow < startRow + rows; ++dibRow) {
        const std::uint8_t* source = pixels_.data() + static_cast<std::size_t>(height_ - 1 - dibRow) * stride_;
        std::memcpy(out, source, stride_);
        std::memset(out + stride_, 0, dibStride - stride_);
        out += dibStride;
    }
    return rows;
}

} // namespace Tess::Platform
