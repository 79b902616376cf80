#pragma once

#include "patternformat/PageGeometry.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/TilePeriod.h"

#include <cstdint>

// Dot screening: the word-mask tests at a point and the stamping of module
// diamonds with the dots of a cell.
//
// A cell list (a parsed dot-cell string, patternformat/DotCellParser.h) is a
// cell width w and height h followed by dot positions (x, y), ended by
// (-1, -1). The cell tiles the whole canvas from its top-left corner: canvas
// pixel (X, Y) is a dot when (X mod w, Y mod h) is listed. Module diamonds
// have the radius kDiamondRadius (patternformat/PageGeometry.h).

// Finds the mask's black colour index once, before the tests below are used.
void PrepareMaskTests(MaskAccessor& mask);

// True when guard + left margin < x < width - right margin - guard and
// guard + top margin < y < height - bottom margin - guard.
inline bool IsInside(const MaskAccessor& mask, std::int32_t x, std::int32_t y)
{
    return mask.guard + mask.leftMargin < x && x < mask.width - mask.rightMargin - mask.guard &&
           mask.guard + mask.topMargin < y && y < mask.height - mask.bottomMargin - mask.guard;
}

// True when the mask pixel at (x, y) is not black; false on the word, and
// always false when the mask has no black index. Callers test IsInside first:
// the point is not checked.
inline bool IsBackground(const MaskAccessor& mask, std::int32_t x, std::int32_t y)
{
    if (mask.blackIndex < 0)
        return false;
    const std::size_t stride = (static_cast<std::size_t>(mask.width) + 31) / 32 * 4;
    const std::uint8_t byte = mask.bits[static_cast<std::size_t>(mask.height - 1 - y) * stride + x / 8];
    const int bit = (byte >> (7 - x % 8)) & 1;
    return bit != mask.blackIndex;
}

// The dots of one cell list, ready for stamping: a lookup by tile position in
// place of a search through the list, and for every tile row and column phase
// the row's next 32 pixels as one word, so a diamond row is stamped at once.
class CellTile {
public:
    // `cells` may be null; a null list, or a width or height of 0 or less, draws nothing.
    // Dots are read from the second pair up to the first (-1, -1); the list must end with that pair.
    explicit CellTile(const std::int32_t* cells);

    bool drawsNothing() const { return width_ <= 0 || height_ <= 0; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool isDot(std::int32_t tileX, std::int32_t tileY) const;  // 0 <= tileX < width, 0 <= tileY < height

    // Whether the row words below exist (they do for tiles of up to 65536 positions).
    bool hasRowWords() const { return !rowWords_.empty(); }
    // Tile row tileY from column tileX on, 32 pixels wrapping around the tile:
    // bit 31 is column tileX, bit 30 the next, ...; a set bit is a dot.
    // tileX may run up to width + 12, so a diamond's rows need no wrapping.
    std::uint32_t rowWord(std::int32_t tileX, std::int32_t tileY) const
    {
        return rowWords_[static_cast<std::size_t>(tileY) * static_cast<std::size_t>(rowWordColumns_) +
                         static_cast<std::size_t>(tileX)];
    }

    // Whether whole diamonds are precomputed (they are for tiles of up to 1024 positions).
    bool hasDiamonds() const { return !diamonds_.empty(); }
    // The 13 rows of a diamond whose leftmost pixel column x - 6 lies at tile
    // column tileX and bit `shift` (= (x - 6) mod 8) of its canvas byte, and
    // whose top row y - 6 lies at tile row tileY: for each row, from the top,
    // the dots to clear as a 24-bit window over three canvas bytes from
    // (x - 6) / 8 on, most significant bit leftmost.
    const std::uint32_t* diamond(std::int32_t tileX, std::int32_t tileY, std::int32_t shift) const
    {
        return diamonds_.data() +
               ((static_cast<std::size_t>(tileY) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(tileX)) *
                    8 +
                static_cast<std::size_t>(shift)) *
                   kDiamondRows;
    }
    static constexpr std::size_t kDiamondRows = 2 * kDiamondRadius + 1;

    // x mod width and y mod height, for 0 <= x and 0 <= y on the canvas: the
    // tile position of a canvas pixel, worked out on each call (nothing the
    // size of the canvas is kept). Only for a cell that draws something.
    std::int32_t columnPhase(std::int32_t x) const { return columns_.phaseOf(x); }
    std::int32_t rowPhase(std::int32_t y) const { return rows_.phaseOf(y); }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool dense_ = true;                   // table_ is a width x height table, else sparse_ is a sorted list
    Tess::Vector<std::uint8_t> table_;
    Tess::Vector<std::int64_t> sparse_;   // (x << 32) | y, for cells too large for a table
    Tess::Vector<std::uint32_t> rowWords_;
    std::int32_t rowWordColumns_ = 0;     // width + 13
    Tess::Vector<std::uint32_t> diamonds_;  // width x height x 8 shifts x 13 rows
    TilePeriod columns_;                  // width
    TilePeriod rows_;                     // height
};

// The pixel rows of a 1-bit canvas, read once from its header.
struct CanvasRows {
    explicit CanvasRows(std::uint8_t* canvas);

    // Row y from the top; rows are stored bottom-up.
    std::uint8_t* row(std::int32_t y) const { return bits + static_cast<std::size_t>(height - 1 - y) * stride; }

    std::uint8_t* bits;
    std::int32_t width;
    std::int32_t height;
    std::size_t stride;
};

// Fills the module diamond centred at (x, y) with the cell's dots: every pixel
// with |dx| + |dy| <= 6 that lies on the canvas and is a dot of the cell is
// blackened; other pixels are left as they are. The guard does not apply.
// Returns 0 without drawing when the cell draws nothing, else 1.
int StampCell(std::uint8_t* canvas, std::int32_t x, std::int32_t y, const CellTile& cell);
int StampCell(const CanvasRows& canvas, std::int32_t x, std::int32_t y, const CellTile& cell);

// Blackens the whole diamond centred at (x, y), clipped to the printable area
// (IsInside) of the mask. Draws nothing when the canvas has no black index.
void StampSolidDiamond(const RenderState& state, std::int32_t x, std::int32_t y);
