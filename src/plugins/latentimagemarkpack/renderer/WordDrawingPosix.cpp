#include "plugins/latentimagemarkpack/renderer/WordDrawing.h"

#include "common/ByteOrder.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

// The Linux side of the word's drawing: the face fontconfig matches, its
// metrics derived as GDI derives them, its glyphs rasterised by FreeType and
// painted straight into the mask's device-independent form.

namespace {

// Fields of the info header that a converted device bitmap leaves 0.
constexpr std::size_t kXPelsPerMeterOffset = 24;
constexpr std::size_t kYPelsPerMeterOffset = 28;

// ---------------------------------------------------------------------------
// Owners of the FreeType and fontconfig objects of one mask.

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() { if (FT_Init_FreeType(&library) != 0) library = nullptr; }
    ~FreeTypeLibrary() { if (library != nullptr) FT_Done_FreeType(library); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

struct FreeTypeFace {
    FT_Face face = nullptr;
    FreeTypeFace(FT_Library library, const WordFace& source)
    {
        if (library == nullptr || FT_New_Face(library, source.file.c_str(), source.index, &face) != 0)
            face = nullptr;
    }
    ~FreeTypeFace() { if (face != nullptr) FT_Done_Face(face); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
};

struct FcPatternOwner {
    FcPattern* pattern;
    explicit FcPatternOwner(FcPattern* p) : pattern(p) {}
    ~FcPatternOwner() { if (pattern != nullptr) FcPatternDestroy(pattern); }
    FcPatternOwner(const FcPatternOwner&) = delete;
    FcPatternOwner& operator=(const FcPatternOwner&) = delete;
};

bool ReadVerticalMetrics(FT_Face face, FaceVerticalMetrics& units)
{
    if (face->units_per_EM == 0)
        return false;
    units.unitsPerEm = face->units_per_EM;
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (hhea != nullptr) {
        units.hheaAscender = hhea->Ascender;
        units.hheaDescender = hhea->Descender;
        units.hheaLineGap = hhea->Line_Gap;
    } else {
        units.hheaAscender = face->ascender;
        units.hheaDescender = face->descender;
        units.hheaLineGap = std::max(0, face->height - (face->ascender - face->descender));
    }
    if (os2 != nullptr && os2->version != 0xFFFFu) {
        units.winAscent = os2->usWinAscent;
        units.winDescent = os2->usWinDescent;
    } else {
        units.winAscent = units.hheaAscender;
        units.winDescent = -units.hheaDescender;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Glyph images and their placement along one text line.

// One rasterised glyph, turned 45 degrees counter-clockwise, with its pen
// origin at (0, 0): ink rows top-down, most significant bit leftmost, 1 = ink.
struct GlyphImage {
    FT_UInt index = 0;
    std::int32_t advancePx = 0;   // hinted advance along the text direction, whole pixels
    std::int32_t leftPx = 0;      // first column, relative to the pen origin
    std::int32_t topPx = 0;       // first row above the pen origin (y up)
    std::int32_t widthPx = 0;
    std::int32_t rows = 0;
    std::size_t pitch = 0;        // bytes per row
    Tess::Vector<std::uint8_t> bits;
};

// A glyph of a line, its image's top-left corner relative to the line's
// reference point (y down).
struct Placement {
    const GlyphImage* image;
    std::int32_t leftPx;
    std::int32_t topPx;
};

// Rasterises `index` with the face's current size and transform.
bool RasteriseGlyph(FT_Face face, FT_UInt index, GlyphImage& image)
{
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // The metrics are those of the untransformed, hinted glyph: its advance
    // along the text direction, already a whole number of pixels.
    image.index = index;
    image.advancePx = static_cast<std::int32_t>((slot->metrics.horiAdvance + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows != 0 && bitmap.width != 0)
        return false;
    image.leftPx = slot->bitmap_left;
    image.topPx = slot->bitmap_top;
    image.widthPx = static_cast<std::int32_t>(bitmap.width);
    image.rows = static_cast<std::int32_t>(bitmap.rows);
    image.pitch = (bitmap.width + 7) / 8;
    image.bits.assign(image.pitch * bitmap.rows, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // A negative pitch means the rows are stored bottom-up.
        const unsigned char* source = bitmap.pitch >= 0
            ? bitmap.buffer + static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.pitch)
            : bitmap.buffer + static_cast<std::size_t>(bitmap.rows - 1 - row) * static_cast<std::size_t>(-bitmap.pitch);
        std::memcpy(image.bits.data() + row * image.pitch, source, image.pitch);
    }
    return true;
}

// The mask while it is drawn: a bottom-up 1-bit DIB whose bit 0 is black.
struct MaskRows {
    std::uint8_t* bits;
    std::int32_t widthPx;
    std::int32_t heightPx;
    std::size_t stride;

    std::uint8_t* row(std::int64_t y) const
    {
        return bits + static_cast<std::size_t>(heightPx - 1 - y) * stride;
    }
};

// Paints the ink of `image` black with its top-left corner at (leftPx, topPx),
// clipped to the mask, eight glyph pixels at a time.
void PaintGlyph(const MaskRows& mask, const GlyphImage& image, std::int64_t leftPx, std::int64_t topPx)
{
    const std::int64_t firstRow = std::max<std::int64_t>(0, -topPx);
    const std::int64_t endRow = std::min<std::int64_t>(image.rows, mask.heightPx - topPx);
    const std::int64_t firstColumn = std::max<std::int64_t>(0, -leftPx);
    const std::int64_t endColumn = std::min<std::int64_t>(image.widthPx, mask.widthPx - leftPx);
    if (firstRow >= endRow || firstColumn >= endColumn)
        return;
    // A glyph wholly inside the mask's columns goes 56 pixels at a time: seven
    // source bytes, moved by the bit offset of its left edge, cleared from
    // eight target bytes.
    const bool unclipped = firstColumn == 0 && endColumn == image.widthPx;
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const std::uint8_t* source = image.bits.data() + static_cast<std::size_t>(row) * image.pitch;
        std::uint8_t* target = mask.row(topPx + row);
        std::int64_t column = firstColumn & ~std::int64_t{7};
        if (unclipped) {
            const auto offset = static_cast<unsigned>(leftPx & 7);
            for (; column + 56 <= endColumn; column += 56) {
                const std::size_t byte = static_cast<std::size_t>((leftPx + column) >> 3);
                if (byte + 8 > mask.stride)
                    break;
                std::uint64_t ink = 0;
                for (int i = 0; i < 7; ++i)
                    ink |= static_cast<std::uint64_t>(source[column / 8 + i]) << (56 - 8 * i);
                if (ink == 0)
                    continue;
                ink >>= offset;
                for (int i = 0; i < 8; ++i)
                    target[byte + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
                        target[byte + static_cast<std::size_t>(i)] & ~(ink >> (56 - 8 * i)));
            }
        }
        for (; column < endColumn; column += 8) {
            unsigned ink = source[column / 8];
            // Leave out the glyph pixels that fall outside the mask.
            if (column < firstColumn)
                ink &= 0xFFu >> (firstColumn - column);
            if (column + 8 > endColumn)
                ink &= (0xFFu << (column + 8 - endColumn)) & 0xFFu;
            if (ink == 0)
                continue;
            // The eight pixels start at mask column x; they span target bytes x / 8 and the next.
            const std::int64_t x = leftPx + column;
            const std::int64_t byte = x >= 0 ? x / 8 : (x - 7) / 8;
            const auto spread = static_cast<unsigned>(ink << (8 - (x - 8 * byte)));
            if (byte >= 0 && (spread >> 8) != 0)
                target[byte] = static_cast<std::uint8_t>(target[byte] & ~(spread >> 8));
            if ((spread & 0xFFu) != 0)
                target[byte + 1] = static_cast<std::uint8_t>(target[byte + 1] & ~(spread & 0xFFu));
        }
    }
}

// Paints the rectangle (x, y, width, height) white, clipped to the mask.

// rasterised once, and where each character's image lands.
struct WordLine {
    Tess::Vector<GlyphImage> glyphs;
    Tess::Vector<Placement> placements;  // glyphs with ink only
    // Bounds of all inked images, relative to the reference point.
    std::int64_t inkTopPx = 0;
    std::int64_t inkBottomPx = 0;   // exclusive
};

// Lays out `text` for a 45-degree escapement with the reference point at the
// top-left of the text cell. The baseline origin lies one ascent across the
// text direction from the reference point, at ascent x (sin 45, cos 45) in
// image coordinates (y down); the pen then moves along (cos 45, -sin 45) by
// the whole-pixel advances, and each glyph's image is placed at the pen
// position rounded to the nearest pixel.
bool LayOutLine(FT_Face face, const WordMaskMetrics& metrics, const Tess::WString& text, WordLine& line)
{
    // Turn the outlines 45 degrees counter-clockwise (FreeType's y axis points up).
    const double half = std::sqrt(0.5);
    const auto unit = static_cast<FT_Fixed>(std::lround(half * 65536.0));
    FT_Matrix rotation{unit, -unit, unit, unit};
    FT_Set_Transform(face, &rotation, nullptr);

    line.glyphs.reserve(text.size());  // no reallocation: placements point into it
    std::int64_t advancePx = 0;
    bool anyInk = false;
    for (const char16_t unitChar : text) {
        // The word is plain ASCII: every code unit is a whole character.
        const FT_UInt index = FT_Get_Char_Index(face, unitChar);
        auto found = std::find_if(line.glyphs.begin(), line.glyphs.end(),
                                  [index](const GlyphImage& g) { return g.index == index; });
        if (found == line.glyphs.end()) {
            line.glyphs.emplace_back();
            if (!RasteriseGlyph(face, index, line.glyphs.back()))
                return false;
            found = line.glyphs.end() - 1;
        }
        const GlyphImage& image = *found;
        const double alongPx = static_cast<double>(metrics.ascentPx + advancePx) * half;
        const double acrossPx = static_cast<double>(metrics.ascentPx - advancePx) * half;
        const std::int64_t penX = std::llround(alongPx);
        const std::int64_t penY = std::llround(acrossPx);
        if (image.rows > 0 && image.widthPx > 0) {
            const Placement placement{&image, static_cast<std::int32_t>(penX + image.leftPx),
                                      static_cast<std::int32_t>(penY - image.topPx)};
            const std::int64_t bottom = placement.topPx + static_cast<std::int64_t>(image.rows);
            line.inkTopPx = anyInk ? std::min<std::int64_t>(line.inkTopPx, placement.topPx) : placement.topPx;
            line.inkBottomPx = anyInk ? std::max(line.inkBottomPx, bottom) : bottom;
            anyInk = true;
            line.placements.push_back(placement);
        }
        advancePx += image.advancePx;
    }
    return true;
}

// Sets the face to the em height for the screen resolution and derives its
// text metrics from its vertical metrics `units`.
bool SizeWordFace(FT_Face face, const FaceVerticalMetrics& units, WordMaskMetrics& metrics)
{
    // A negative character height is the em height in pixels.
    const std::int32_t height = WordFontHeight(ScreenDpi());
    if (height >= 0)
        return false;
    const std::int32_t emPx = -height;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPx)) != 0)
        return false;
    metrics = ScaleWordMaskMetrics(units, emPx);
    return true;
}

// Draws the word lines into a white mask. A face that opens and reads but
// cannot be sized or rasterised at the screen resolution's em height is too
// large: FreeType refuses sizes and outlines beyond its limits.
WordMaskFailure DrawWordLines(const MaskRows& mask, WordLines lines)
{
    WordFace source;
    if (!MatchWordFace(source))
        return WordMaskFailure::NoFace;
    FreeTypeLibrary library;
    FreeTypeFace face(library.library, source);
    FaceVerticalMetrics units;
    if (face.face == nullptr || !ReadVerticalMetrics(face.face, units))
        return WordMaskFailure::NoFace;
    WordMaskMetrics metrics;
    if (!SizeWordFace(face.face, units, metrics))
        return WordMaskFailure::TooLarge;
    WordLine line;
    if (!LayOutLine(face.face, metrics, WordMaskText(), line))
        return WordMaskFailure::TooLarge;

    const WordLineInk ink{line.inkTopPx, line.inkBottomPx};
    for (const std::int64_t top : WordLineTops(metrics.lineStepPx, ink, mask.heightPx, lines))
        for (const Placement& placement : line.placements)
            PaintGlyph(mask, *placement.image, placement.leftPx, top + placement.topPx);
    return WordMaskFailure::None;
}

} // namespace

bool MatchWordFace(WordFace& face)
{
    FcPatternOwner request(FcPatternCreate());
    if (request.pattern == nullptr)
        return false;
    FcPatternAddString(request.pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kWordFamily));
    FcPatternAddInteger(request.pattern, FC_WEIGHT, FC_WEIGHT_NORMAL);
    FcPatternAddInteger(request.pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(request.pattern, FC_OUTLINE, FcTrue);
    if (!FcConfigSubstitute(nullptr, request.pattern, FcMatchPattern))
        return false;
    FcDefaultSubstitute(request.pattern);
    FcResult result = FcResultNoMatch;
    FcPatternOwner match(FcFontMatch(nullptr, request.pattern, &result));
    if (match.pattern == nullptr)
        return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.pattern, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return false;
    int index = 0;
    if (FcPatternGetInteger(match.pattern, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    FcChar8* family = nullptr;
    face.file = reinterpret_cast<const char*>(file);
    face.index = index;
    face.family.clear();
    if (FcPatternGetString(match.pattern, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
        face.family = reinterpret_cast<const char*>(family);
    return true;
}

bool ReadFaceVerticalMetrics(const WordFace& face, FaceVerticalMetrics& units)
{
    FreeTypeLibrary library;
    FreeTypeFace opened(library.library, face);
    return opened.face != nullptr && ReadVerticalMetrics(opened.face, units);
}

WordMaskFailure DrawWordMask(std::int32_t widthPx, std::int32_t heightPx, WordLines lines, DibBlock& mask)
{
    // The mask is drawn straight into its device-independent form: the layout
    // a monochrome bitmap converts to (info header, colour table black then
    // white, bottom-up rows padded to 4 bytes), white all over.
    DibBlock drawn = CreateCanvas(widthPx, heightPx);
    if (drawn.empty())
        return WordMaskFailure::NoMemory;
    WriteLe32(drawn.data() + kXPelsPerMeterOffset, 0);
    WriteLe32(drawn.data() + kYPelsPerMeterOffset, 0);
    const MaskRows rows{DibPixelBits(drawn.data()), widthPx, heightPx, DibRowStride(widthPx, 1)};
    const WordMaskFailure why = DrawWordLines(rows, lines);
    if (why == WordMaskFailure::None)
        mask = std::move(drawn);
    return why;
}
