#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cstdint>
#include <memory>

namespace Tess::Platform {

// A device-dependent monochrome bitmap: 1 plane, 1 bit per pixel. Origin
// top-left, x the column, y the row. A pixel is black or white; a new bitmap
// is all white. Not thread-safe.
//
// Storage, one per platform side: on Windows a GDI bitmap compatible with a
// memory device context (so monochrome); on Linux memory of its own, rows
// top-down, ceil(width / 8) bytes each, most significant bit leftmost, bit 1 =
// white, bit 0 = black.
class TESS_API MonoBitmap {
public:
    // A white bitmap of widthPx x heightPx pixels, or null when a size is not
    // positive or the pixels cannot be allocated.
    static std::unique_ptr<MonoBitmap> create(std::int32_t widthPx, std::int32_t heightPx) noexcept;
    ~MonoBitmap();
    MonoBitmap(const MonoBitmap&) = delete;
    MonoBitmap& operator=(const MonoBitmap&) = delete;

    std::int32_t width() const noexcept { return width_; }
    std::int32_t height() const noexcept { return height_; }
    std::uint16_t planes() const noexcept { return 1; }
    std::uint16_t bitsPerPixel() const noexcept { return 1; }

    // Pixels outside the bitmap are ignored by setPixel and read as white.
    void setPixel(std::int32_t x, std::int32_t y, bool black) noexcept;
    bool isBlack(std::int32_t x, std::int32_t y) const noexcept;

    void fillWhite() noexcept;
    // Paints a rectangle white, clipped to the bitmap; nothing when a size is
    // not positive.
    void fillWhite(std::int32_t x, std::int32_t y, std::int32_t widthPx, std::int32_t heightPx) noexcept;

    // Copies pixels out as a device-independent bitmap, like GetDIBits with
    // DIB_RGB_COLORS. `info` is a 40-byte BITMAPINFOHEADER that must describe
    // this bitmap as a bottom-up 1-bit DIB: biSize 40, biWidth and biHeight
    // equal to the bitmap's, biPlanes 1, biBitCount 1, biCompression 0 (BI_RGB);
    // any other request fails and returns 0.
    //
    // With `bits` null: fills in biSizeImage (ceil(width / 32) x 4 x height)
    // and returns the number of rows the request covers.
    // Otherwise: also fills in biSizeImage, writes the colour table black
    // (entry 0) then white (entry 1) after the header, so `info` must hold 48
    // bytes, and writes `rowCount` DIB rows from DIB row `startRow` (row 0 is
    // the bottom of the image) into `bits`, each padded with zero bytes to a
    // multiple of 4 bytes, bit 0 = black. Rows past the top are not written.
    // Returns the number of rows written, 0 when none.
    int getDIBits(std::int32_t startRow, std::int32_t rowCount, void* bits, std::uint8_t* info) const noexcept;

    // The system's own object for the bitmap, for drawing on it with the
    // system: on Windows its HBITMAP, which the caller may select into a
    // memory device context and must select out again before any other call
    // on this bitmap; null on Linux. The bitmap keeps its ownership.
    void* systemHandle() const noexcept;

private:
    struct Pixels;  // the storage of the pixels, one definition per platform side

    MonoBitmap(std::int32_t widthPx, std::int32_t heightPx, std::unique_ptr<Pixels> pixels) noexcept;

    // Whether a bitmap of this size and its DIB can be held at all (shared by the sides).
    static bool canHold(std::int32_t widthPx, std::int32_t heightPx) noexcept;
    // Whether a getDIBits request is one this bitmap answers (see getDIBits);
    // on success `rows` is the number of rows it covers.
    bool acceptsRequest(std::int32_t startRow, std::int32_t rowCount, const std::uint8_t* info,
                        std::int32_t& rows) const noexcept;
    // Clips a rectangle to the bitmap: false when nothing of it is left.
    bool clip(std::int32_t x, std::int32_t y, std::int32_t widthPx, std::int32_t heightPx, std::int32_t& left,
              std::int32_t& top, std::int32_t& right, std::int32_t& bottom) const noexcept;

    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<Pixels> pixels_;
};

} // namespace Tess::Platform
