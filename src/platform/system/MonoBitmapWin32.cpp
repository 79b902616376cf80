#include "platform/system/MonoBitmap.h"

#include <windows.h>

namespace Tess::Platform {

namespace {

// A memory device context with a bitmap selected into it for the length of
// one call; the bitmap is selected out again before it is read as a DIB.
class SelectedBitmap {
public:
    explicit SelectedBitmap(HBITMAP bitmap) noexcept : dc_(CreateCompatibleDC(nullptr))
    {
        if (dc_ != nullptr)
            previous_ = SelectObject(dc_, bitmap);
    }
    ~SelectedBitmap()
    {
        if (dc_ == nullptr)
            return;
        if (previous_ != nullptr)
            SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

    // Null when the context or the selection failed.
    HDC dc() const noexcept { return previous_ != nullptr ? dc_ : nullptr; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

} // namespace

// A GDI bitmap compatible with a memory device context, which makes it
// monochrome: GDI's own black and white, bit 0 black.
struct MonoBitmap::Pixels {
    HBITMAP bitmap = nullptr;
    ~Pixels()
    {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
    }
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
        HDC memory = CreateCompatibleDC(nullptr);
        if (memory == nullptr)
            return nullptr;
        pixels->bitmap = CreateCompatibleBitmap(memory, widthPx, heightPx);
        DeleteDC(memory);
        if (pixels->bitmap == nullptr)
            return nullptr;
        std::unique_ptr<MonoBitmap> created(new MonoBitmap(widthPx, heightPx, std::move(pixels)));
        // A new GDI bitmap's pixels are undefined.
        const SelectedBitmap selected(created->pixels_->bitmap);
        if (selected.dc() == nullptr || !PatBlt(selected.dc(), 0, 0, widthPx, heightPx, WHITENESS))
            return nullptr;
        return created;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void MonoBitmap::setPixel(std::int32_t x, std::int32_t y, bool black) noexcept
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    const SelectedBitmap selected(pixels_->bitmap);
    if (selected.dc() != nullptr)
        SetPixelV(selected.dc(), x, y, black ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

bool MonoBitmap::isBlack(std::int32_t x, std::int32_t y) const noexcept
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return false;
    const SelectedBitmap selected(pixels_->bitmap);
    return selected.dc() != nullptr && GetPixel(selected.dc(), x, y) == RGB(0, 0, 0);
}

void MonoBitmap::fillWhite() noexcept
{
    fillWhite(0, 0, width_, height_);
}

void MonoBitmap::fillWhite(std::int32_t x, std::int32_t y, std::int32_t widthPx, std::int32_t heightPx) noexcept
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!clip(x, y, widthPx, heightPx, left, top, right, bottom))
        return;
    const SelectedBitmap selected(pixels_->bitmap);
    if (selected.dc() != nullptr)
        PatBlt(selected.dc(), left, top, right - left, bottom - top, WHITENESS);
}

int MonoBitmap::getDIBits(std::int32_t startRow, std::int32_t rowCount, void* bits, std::uint8_t* info) const noexcept
{
    std::int32_t rows = 0;
    if (!acceptsRequest(startRow, rowCount, info, rows))
        return 0;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return 0;
    // The header and colour table are GDI's BITMAPINFO, laid out as the
    // caller's bytes are (little-endian, 40-byte header first).
    const int read = GetDIBits(screen, pixels_->bitmap, static_cast<UINT>(startRow), static_cast<UINT>(rows), bits,
                               reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (read == 0)
        return 0;
    // Without a bit buffer GDI only completes the header; the rows the
    // request covers are what the caller is told.
    return bits == nullptr ? rows : read;
}

void* MonoBitmap::systemHandle() const noexcept
{
    return pixels_->bitmap;
}

} // namespace Tess::Platform
