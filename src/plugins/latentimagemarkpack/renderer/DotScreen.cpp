#include "plugins/latentimagemarkpack/renderer/DotScreen.h"

#include "patternformat/DotCellParser.h"
#include "plugins/latentimagemarkpack/renderer/DibPalette.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include <algorithm>
#include <cstring>

namespace {

// Cells up to this many tile positions get a lookup table; larger ones (only
// from an edited pattern list file) are searched in a sorted list.
constexpr std::int64_t kDenseLimit = 1 << 16;
// Cells up to this many tile positions get every diamond precomputed.
constexpr std::int64_t kDiamondLimit = 1 << 10;

std::int64_t Key(std::int32_t x, std::int32_t y)
{
    return (static_cast<std::int64_t>(x) << 32) | static_cast<std::uint32_t>(y);
}

} // namespace

void PrepareMaskTests(MaskAccessor& mask)
{
    std::int32_t index = 0;
    mask.blackIndex = (mask.mask != nullptr && FindPaletteIndex(mask.mask, 0, index)) ? index : -1;
}

CellTile::CellTile(const std::int32_t* cells)
{
    if (cells == nullptr || cells[0] <= 0 || cells[1] <= 0)
        return;
    width_ = cells[0];
    height_ = cells[1];
    columns_ = TilePeriod(width_);
    rows_ = TilePeriod(height_);
    dense_ = static_cast<std::int64_t>(width_) * height_ <= kDenseLimit;
    if (dense_)
        table_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    for (const std::int32_t* pair = cells + 2; !IsCellListEnd(pair[0], pair[1]); pair += 2) {
        const std::int32_t x = pair[0];
        const std::int32_t y = pair[1];
        // A position outside the tile can never match a reduced pixel position.
        if (x < 0 || x >= width_ || y < 0 || y >= height_)
            continue;
        if (dense_)
            table_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = 1;
        else
            sparse_.push_back(Key(x, y));
    }
    std::sort(sparse_.begin(), sparse_.end());

    if (!dense_)
        return;
    rowWordColumns_ = width_ + 2 * kDiamondRadius + 1;
    rowWords_.assign(static_cast<std::size_t>(rowWordColumns_) * static_cast<std::size_t>(height_), 0);
    for (std::int32_t ty = 0; ty < height_; ++ty)
        for (std::int32_t tx = 0; tx < rowWordColumns_; ++tx) {
            std::uint32_t word = 0;
            for (std::int32_t i = 0; i < 32; ++i)
                if (isDot((tx + i) % width_, ty))
                    word |= 0x80000000u >> i;
            rowWords_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(rowWordColumns_) +
                      static_cast<std::size_t>(tx)] = word;
        }

    if (static_cast<std::int64_t>(width_) * height_ > kDiamondLimit)
        return;
    diamonds_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 8 * kDiamondRows, 0);
    for (std::int32_t ty = 0; ty < height_; ++ty)
        for (std::int32_t tx = 0; tx < width_; ++tx)
            for (std::int32_t shift = 0; shift < 8; ++shift) {
                std::uint32_t* rows = diamonds_.data() +
                                      ((static_cast<std::size_t>(ty) * static_cast<std::size_t>(width_) +
                                        static_cast<std::size_t>(tx)) * 8 + static_cast<std::size_t>(shift)) *
                                          kDiamondRows;
                for (std::int32_t dy = -kDiamondRadius; dy <= kDiamondRadius; ++dy) {
                    // Columns 6 - reach ... 6 + reach right of x - 6, from the row word.
                    const std::int32_t reach = kDiamondRadius - (dy < 0 ? -dy : dy);
                    const std::int32_t tileRow = (ty + dy + kDiamondRadius) % height_;
                    const std::uint32_t span = ((1u << (2 * reach + 1)) - 1)
                                               << (23 - shift - kDiamondRadius - reach);
                    rows[dy + kDiamondRadius] = (rowWord(tx, tileRow) >> (8 + shift)) & span;
                }
            }
}

CanvasRows::CanvasRows(std::uint8_t* canvas)
    : bits(DibPixelBits(canvas)), width(DibWidth(canvas)), height(DibHeight(canvas)), stride(DibRowStride(width, 1))
{
}

bool CellTile::isDot(std::int32_t tileX, std::int32_t tileY) const
{
    if (dense_)
        return table_[static_cast<std::size_t>(tileY) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(tileX)] != 0;
    return std::binary_search(sparse_.begin(), sparse_.end(), Key(tileX, tileY));
}

namespace {

// Clears the cell's dots among `count` pixels (at most 13) of a row from
// column `first` on: `dots` holds the cell row from that column, bit 31 first.
// They are moved to their bit position in the three canvas bytes from
// first / 8, most significant bit leftmost.
inline void ClearRowDots(std::uint8_t* row, std::int32_t first, unsigned count, std::uint32_t dots)
{
    const auto shift = static_cast<unsigned>(first & 7);
    const std::uint32_t span = ((1u << count) - 1) << (24 - shift - count);
    const std::uint32_t clear = (dots >> (8 + shift)) & span;
    if (clear == 0)
        return;
    std::uint8_t* bytes = row + (first >> 3);
    bytes[0] = static_cast<std::uint8_t>(bytes[0] & ~(clear >> 16));
    if ((clear & 0xFF00u) != 0)
        bytes[1] = static_cast<std::uint8_t>(bytes[1] & ~(clear >> 8));
    if ((clear & 0xFFu) != 0)
        bytes[2] = static_cast<std::uint8_t>(bytes[2] & ~clear);
}

} // namespace

int StampCell(std::uint8_t* canvas, std::int32_t x, std::int32_t y, const CellTile& cell)
{
    return StampCell(CanvasRows(canvas), x, y, cell);
}

int StampCell(const CanvasRows& canvas, std::int32_t x, std::int32_t y, const CellTile& cell)
{
    if (cell.drawsNothing())
        return 0;
    const std::int32_t width = canvas.width;
    const std::int32_t height = canvas.height;
    // Written so that no sum can pass the 32-bit range, whatever x and y are.
    const bool wholeOnCanvas = x >= kDiamondRadius && y >= kDiamondRadius && x < width - kDiamondRadius &&
                               y < height - kDiamondRadius;

    // A diamond wholly on the canvas (nearly all of them) of a small cell:
    // its 13 rows come ready from the cell.
    if (cell.hasDiamonds() && wholeOnCanvas) {
        const std::int32_t left = x - kDiamondRadius;
        const std::uint32_t* rows = cell.diamond(cell.columnPhase(left), cell.rowPhase(y - kDiamondRadius), left & 7);
        std::uint8_t* bytes = canvas.row(y - kDiamondRadius) + (left >> 3);
        if (static_cast<std::size_t>(left >> 3) + 4 <= canvas.stride) {
            // The four bytes from (x - 6) / 8 lie in the row: one word each.
            for (std::size_t i = 0; i < CellTile::kDiamondRows; ++i, bytes -= canvas.stride) {
                std::uint32_t word;
                std::memcpy(&word, bytes, 4);
                word &= ~__builtin_bswap32(rows[i] << 8);
                std::memcpy(bytes, &word, 4);
            }
            return 1;
        }
        for (std::size_t i = 0; i < CellTile::kDiamondRows; ++i, bytes -= canvas.stride) {
            const std::uint32_t clear = rows[i];
            if (clear == 0)
                continue;
            // Only bytes with dots are touched: near the right edge the window
            // reaches past the row.
            if ((clear & 0xFF0000u) != 0)
                bytes[0] = static_cast<std::uint8_t>(bytes[0] & ~(clear >> 16));
            if ((clear & 0xFF00u) != 0)
                bytes[1] = static_cast<std::uint8_t>(bytes[1] & ~(clear >> 8));
            if ((clear & 0xFFu) != 0)
                bytes[2] = static_cast<std::uint8_t>(bytes[2] & ~clear);
        }
        return 1;
    }

    // A diamond wholly on the canvas of a larger cell: no clipping, and the
    // tile phase found once.
    if (cell.hasRowWords() && wholeOnCanvas) {
        const std::int32_t tileX = cell.columnPhase(x - kDiamondRadius);
        std::int32_t tileY = cell.rowPhase(y - kDiamondRadius);
        std::uint8_t* row = canvas.row(y - kDiamondRadius);
        for (std::int32_t dy = -kDiamondRadius; dy <= kDiamondRadius; ++dy) {
            const std::int32_t reach = kDiamondRadius - (dy < 0 ? -dy : dy);
            const std::int32_t skipped = kDiamondRadius - reach;
            ClearRowDots(row, x - reach, static_cast<unsigned>(2 * reach + 1), cell.rowWord(tileX + skipped, tileY));
            row -= canvas.stride;
            if (++tileY == cell.height())
                tileY = 0;
        }
        return 1;
    }

    // Clipped at the edges; rows and columns are worked out in 64 bits, as a
    // diamond may stick out past the 32-bit range of a page.
    for (std::int32_t dy = -kDiamondRadius; dy <= kDiamondRadius; ++dy) {
        const std::int64_t rowY = static_cast<std::int64_t>(y) + dy;
        if (rowY < 0 || rowY >= height)
            continue;
        const auto Y = static_cast<std::int32_t>(rowY);
        const std::int32_t reach = kDiamondRadius - (dy < 0 ? -dy : dy);
        const std::int32_t tileY = cell.rowPhase(Y);
        std::uint8_t* row = canvas.row(Y);
        const std::int64_t firstX = std::max<std::int64_t>(static_cast<std::int64_t>(x) - reach, 0);
        const std::int64_t lastX = std::min<std::int64_t>(static_cast<std::int64_t>(x) + reach, width - 1);
        if (firstX > lastX)
            continue;
        const auto first = static_cast<std::int32_t>(firstX);
        const auto last = static_cast<std::int32_t>(lastX);
        if (!cell.hasRowWords()) {
            for (std::int32_t X = first; X <= last; ++X) {
                if (cell.isDot(cell.columnPhase(X), tileY))
                    row[X / 8] = static_cast<std::uint8_t>(row[X / 8] & ~(0x80u >> (X % 8)));
            }
            continue;
        }
        ClearRowDots(row, first, static_cast<unsigned>(last - first + 1), cell.rowWord(cell.columnPhase(first), tileY));
    }
    return 1;
}

void StampSolidDiamond(const RenderState& state, std::int32_t x, std::int32_t y)
{
    if (state.mask.mask == nullptr || state.canvas == nullptr)
        return;
    std::int32_t black = 0;
    if (!FindPaletteIndex(state.canvas, 0, black))
        return;
    // Only pixels on the canvas can be set: the rows and columns are clipped
    // to it first (in 64 bits, as the diamond may reach past the 32-bit range).
    const std::int64_t width = DibWidth(state.canvas);
    const std::int64_t height = DibHeight(state.canvas);
    const auto blacken = [&](std::int64_t Y, std::int64_t first, std::int64_t last) {
        if (Y < 0 || Y >= height)
            return;
        for (std::int64_t X = std::max<std::int64_t>(first, 0); X <= std::min(last, width - 1); ++X) {
            const auto column = static_cast<std::int32_t>(X);
            const auto row = static_cast<std::int32_t>(Y);
            if (IsInside(state.mask, column, row))
                SetCanvasPixel(state.canvas, column, row, black);
        }
    };
    for (std::int32_t k = 0; k <= kDiamondRadius; ++k) {
        const std::int64_t first = static_cast<std::int64_t>(x) - kDiamondRadius + k;
        const std::int64_t last = static_cast<std::int64_t>(x) + kDiamondRadius - k;
        blacken(static_cast<std::int64_t>(y) + k, first, last);
        if (k != 0)
            blacken(static_cast<std::int64_t>(y) - k, first, last);
    }
}
