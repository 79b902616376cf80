#include "plugins/latentimagemarkpack/renderer/WordDrawing.h"

#include "common/ByteOrder.h"
#include "plugins/latentimagemarkpack/renderer/BitmapToDib.h"
#include "platform/system/MonoBitmap.h"
#include "platform/text/TextConversion.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include <windows.h>

// The Windows side of the word's drawing: GDI draws the text into a
// monochrome bitmap of a memory device context, and the bitmap is read into
// the mask's device-independent form.

namespace {

// ---------------------------------------------------------------------------
// The font request.

constexpr LONG kEscapement = 450;  // tenths of a degree, counter-clockwise
constexpr LONG kOrientation = 0;   // glyphs turn with the escapement in GDI's compatible graphics mode

// The word's font at a character height (negative: the em height in pixels):
// "Arial", normal weight, upright, stroke precision, draft quality, variable
// pitch, the ANSI character set (which selects the named face for Latin text).
LOGFONTW WordFontRequest(std::int32_t height) noexcept
{
    LOGFONTW request{};
    request.lfHeight = height;
    request.lfWidth = 0;
    request.lfEscapement = kEscapement;
    request.lfOrientation = kOrientation;
    request.lfWeight = FW_NORMAL;
    request.lfItalic = FALSE;
    request.lfUnderline = FALSE;
    request.lfStrikeOut = FALSE;
    request.lfCharSet = ANSI_CHARSET;
    request.lfOutPrecision = OUT_STROKE_PRECIS;
    request.lfClipPrecision = CLIP_STROKE_PRECIS;
    request.lfQuality = DRAFT_QUALITY;
    request.lfPitchAndFamily = VARIABLE_PITCH;
    static_assert(sizeof kWordFamily <= LF_FACESIZE, "the family name fits the request");
    for (std::size_t i = 0; i < sizeof kWordFamily; ++i)
        request.lfFaceName[i] = static_cast<WCHAR>(kWordFamily[i]);
    return request;
}

// ---------------------------------------------------------------------------
// Owners of the GDI objects of one drawing.

struct ScreenContext {
    HDC dc = GetDC(nullptr);
    ~ScreenContext() { if (dc != nullptr) ReleaseDC(nullptr, dc); }
};

// A memory device context compatible with the screen's.
struct MemoryContext {
    HDC dc = nullptr;
    MemoryContext()
    {
        const ScreenContext screen;
        if (screen.dc != nullptr)
            dc = CreateCompatibleDC(screen.dc);
    }
    ~MemoryContext() { if (dc != nullptr) DeleteDC(dc); }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;
};

struct Font {
    HFONT font;
    explicit Font(const LOGFONTW& request) : font(CreateFontIndirectW(&request)) {}
    ~Font() { if (font != nullptr) DeleteObject(font); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
};

// An object selected into a context, selected out again when this ends.
struct Selection {
    HDC dc;
    HGDIOBJ previous;
    Selection(HDC into, HGDIOBJ object) : dc(into), previous(into != nullptr && object != nullptr ? SelectObject(into, object) : nullptr) {}
    ~Selection() { if (previous != nullptr) SelectObject(dc, previous); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    explicit operator bool() const noexcept { return previous != nullptr && previous != HGDI_ERROR; }
};

// ---------------------------------------------------------------------------
// The face's tables, as GDI hands them out (big-endian, as stored).

constexpr DWORD TableTag(const char (&name)[5]) noexcept
{
    return static_cast<DWORD>(static_cast<unsigned char>(name[0])) |
           static_cast<DWORD>(static_cast<unsigned char>(name[1])) << 8 |
           static_cast<DWORD>(static_cast<unsigned char>(name[2])) << 16 |
           static_cast<DWORD>(static_cast<unsigned char>(name[3])) << 24;
}

// Fields of the tables: offset in bytes.
constexpr DWORD kHeadUnitsPerEm = 18;
constexpr DWORD kHheaAscender = 4, kHheaDescender = 6, kHheaLineGap = 8;
constexpr DWORD kOs2Version = 0, kOs2WinAscent = 74, kOs2WinDescent = 76;

// Reads the 16-bit field at `offset` of the table `tag` of the selected face.
bool ReadTable16(HDC dc, DWORD tag, DWORD offset, std::uint16_t& value)
{
    std::uint8_t bytes[2];
    if (GetFontData(dc, tag, offset, bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = ReadBe16(bytes);
    return true;
}

bool ReadVerticalMetrics(HDC dc, FaceVerticalMetrics& units)
{
    std::uint16_t unitsPerEm = 0, ascender = 0, descender = 0, lineGap = 0;
    if (!ReadTable16(dc, TableTag("head"), kHeadUnitsPerEm, unitsPerEm) || unitsPerEm == 0 ||
        !ReadTable16(dc, TableTag("hhea"), kHheaAscender, ascender) ||
        !ReadTable16(dc, TableTag("hhea"), kHheaDescender, descender) ||
        !ReadTable16(dc, TableTag("hhea"), kHheaLineGap, lineGap))
        return false;
    units.unitsPerEm = unitsPerEm;
    units.hheaAscender = static_cast<std::int16_t>(ascender);
    units.hheaDescender = static_cast<std::int16_t>(descender);
    units.hheaLineGap = static_cast<std::int16_t>(lineGap);
    std::uint16_t version = 0, winAscent = 0, winDescent = 0;
    if (ReadTable16(dc, TableTag("OS/2"), kOs2Version, version) &&
        ReadTable16(dc, TableTag("OS/2"), kOs2WinAscent, winAscent) &&
        ReadTable16(dc, TableTag("OS/2"), kOs2WinDescent, winDescent)) {
        units.winAscent = winAscent;
        units.winDescent = winDescent;
    } else {
        units.winAscent = units.hheaAscender;
        units.winDescent = -units.hheaDescender;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The drawing.

// Rows the ink of a line can reach from its reference point: the text cell
// (text width along, text height across the text direction) turned 45
// degrees, widened by one text height each way for glyphs that overhang it.
WordLineInk LineInk(HDC dc, const TEXTMETRICW& metrics, const Tess::WString& text)
{
    SIZE extent{};
    if (!GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<int>(text.size()), &extent))
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    const double half = std::sqrt(0.5);
    const std::int64_t slack = metrics.tmHeight;
    return {static_cast<std::int64_t>(std::floor(-extent.cx * half)) - slack,
            static_cast<std::int64_t>(std::ceil(metrics.tmHeight * half)) + 1 + slack};
}

// Draws the word lines into the white monochrome bitmap selected into `dc`.
WordMaskFailure DrawWordLines(HDC dc, std::int32_t heightPx, WordLines lines)
{
    const std::int32_t height = WordFontHeight(ScreenDpi());
    if (height >= 0)
        return WordMaskFailure::TooLarge;
    const Font font(WordFontRequest(height));
    if (font.font == nullptr)
        return WordMaskFailure::NoFace;
    const Selection selectedFont(dc, font.font);
    if (!selectedFont)
        return WordMaskFailure::NoFace;

    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc, &metrics))
        return WordMaskFailure::NoFace;
    // GDI sizes the em to a negative character height, give or take a
    // pixel of rounding; an em far from it (Wine answers a size beyond what
    // it draws with a font of one pixel) is a size beyond what GDI draws.
    const std::int64_t em = metrics.tmHeight - metrics.tmInternalLeading;
    if (std::llabs(em + height) * 100 > -static_cast<std::int64_t>(height))
        return WordMaskFailure::TooLarge;
    const LONG lineStepPx = metrics.tmHeight + metrics.tmExternalLeading;
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);

    const Tess::WString text = WordMaskText();
    const WordLineInk ink = LineInk(dc, metrics, text);
    for (const std::int64_t top : WordLineTops(lineStepPx, ink, heightPx, lines)) {
        if (top > std::numeric_limits<int>::max())
            break;
        if (!TextOutW(dc, 0, static_cast<int>(top), reinterpret_cast<const WCHAR*>(text.c_str()),
                      static_cast<int>(text.size())))
            return WordMaskFailure::TooLarge;
    }
    return WordMaskFailure::None;
}

} // namespace

bool MatchWordFace(WordFace& face)
{
    const MemoryContext memory;
    const Font font(WordFontRequest(WordFontHeight(kDefaultScreenDpi)));
    const Selection selected(memory.dc, font.font);
    if (!selected)
        return false;
    WCHAR name[LF_FACESIZE] = {};
    const int length = GetTextFaceW(memory.dc, LF_FACESIZE, name);
    if (length <= 0)
        return false;
    face.file.clear();
    face.index = 0;
    face.family = Tess::toNarrow(std::u16string_view(reinterpret_cast<const char16_t*>(name)));
    return true;
}

bool ReadFaceVerticalMetrics(const WordFace& face, FaceVerticalMetrics& units)
{
    LOGFONTW request = WordFontRequest(WordFontHeight(kDefaultScreenDpi));
    const Tess::WString family = Tess::toWide(face.family.empty() ? kWordFamily : face.family.c_str());
    if (family.size() >= LF_FACESIZE)
        return false;
    for (std::size_t i = 0; i <= family.size(); ++i)
        request.lfFaceName[i] = static_cast<WCHAR>(family.c_str()[i]);
    const MemoryContext memory;
    const Font font(request);
    const Selection selected(memory.dc, font.font);
    return selected && ReadVerticalMetrics(memory.dc, units);
}

WordMaskFailure DrawWordMask(std::int32_t widthPx, std::int32_t heightPx, WordLines lines, DibBlock& mask)
{
    const std::unique_ptr<Tess::Platform::MonoBitmap> bitmap = Tess::Platform::MonoBitmap::create(widthPx, heightPx);
    if (bitmap == nullptr)
        return WordMaskFailure::NoMemory;
    {
        // The bitmap, compatible with a memory context and so monochrome,
        // comes white; the text goes on in black, the context's text colour.
        const MemoryContext memory;
        const Selection selectedBitmap(memory.dc, static_cast<HBITMAP>(bitmap->systemHandle()));
        if (!selectedBitmap)
            return WordMaskFailure::NoMemory;
        const WordMaskFailure why = DrawWordLines(memory.dc, heightPx, lines);
        if (why != WordMaskFailure::None)
            return why;
    }
    DibBlock drawn = BitmapToDib(*bitmap, BI_RGB, nullptr);
    if (drawn.empty())
        return WordMaskFailure::NoMemory;
    mask = std::move(drawn);
    return WordMaskFailure::None;
}
