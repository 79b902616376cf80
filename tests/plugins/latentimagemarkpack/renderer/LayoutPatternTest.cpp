#include "plugins/latentimagemarkpack/renderer/BitReader.h"
#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"
#include "plugins/latentimagemarkpack/renderer/DotScreen.h"
#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/TrackingPayload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Cells that make a stamped module readable at its centre: the solid cell
// blackens every pixel of the diamond; a null list draws nothing.
const std::int32_t kSolid[] = {1, 1, 0, 0, -1, -1};

// A page laid out on a synthetic word mask, with every tracking slot empty.
struct SyntheticPage {
    SyntheticPage(std::int32_t width, std::int32_t height, bool maskBlack)
        : canvas(CreateCanvas(width, height)), mask(CreateCanvas(width, height)), state(std::make_unique<RenderState>())
    {
        if (maskBlack)
            std::memset(DibPixelBits(mask.data()), 0, mask.size() - kCanvasHeaderSize);
        state->canvas = canvas.data();
        state->canvasBitCount = 1;
        state->mask.mask = mask.data();
        state->mask.width = width;
        state->mask.height = height;
        state->mask.bits = DibPixelBits(mask.data());
    }

    int layOut(const std::int32_t* background, const std::int32_t* word)
    {
        return LayoutPattern(*state, background, word);
    }

    bool black(std::int32_t x, std::int32_t y) const
    {
        const std::int32_t width = DibWidth(canvas.data());
        const std::int32_t height = DibHeight(canvas.data());
        const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
        const std::uint8_t* row = DibPixelBits(canvas.data()) + static_cast<std::size_t>(height - 1 - y) * stride;
        return ((row[x / 8] >> (7 - x % 8)) & 1) == 0;
    }

    DibBlock canvas;
    DibBlock mask;
    std::unique_ptr<RenderState> state;
};

struct Block {
    std::int32_t ox, oy;
};

// Block origins in layout order: bands 114 pixels apart from -114, the first
// starting at x = 0 and every other one at x = -114, blocks 228 apart.
std::vector<Block> BlockOrigins(std::int32_t width, std::int32_t height)
{
    std::vector<Block> blocks;
    bool parity = true;
    for (std::int32_t oy = -114; oy < height - 1; oy += 114, parity = !parity)
        for (std::int32_t ox = parity ? 0 : -114; ox < width; ox += 228)
            blocks.push_back({ox, oy});
    return blocks;
}

bool Inside(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y)
{
    return 8 < x && x < width - 8 && 8 < y && y < height - 8;
}

bool Inside(std::int32_t width, std::int32_t height, const Block& b, BlockOffset o)
{
    return Inside(width, height, b.ox + 3 * o.tx, b.oy + 3 * o.ty);
}

} // namespace

// On a mask white everywhere every block with room is a data block with 48
// symbols: its data square carries the identifier and 16 stream symbols, its
// map bands the all-usable group map, and its corner modules, quiet row and
// quiet column use the background cells. Reads each module at its centre.
TEST(LayoutPatternTest, WhiteMaskGivesFullDataBlocks)
{
    constexpr std::int32_t W = 1200, H = 900;
    SyntheticPage page(W, H, false);
    // Word cells draw nothing and background cells draw everything, so a
    // module centre is black exactly when the module chose the background.
    ASSERT_EQ(page.layOut(kSolid, nullptr), 1);

    // The expected coding, made with the block coder directly.
    RenderState reference;
    std::uint8_t stream[kSymbolStreamSize];
    int streamLength = 0;
    ASSERT_EQ(BuildPayload(reference, kPayloadCapacityBits, kPayloadHeaderValue, stream, sizeof stream, streamLength),
              1);
    ASSERT_EQ(streamLength, 126);
    int offset = 0;
    int left = streamLength;
    std::uint8_t allFlags[16];
    std::fill(std::begin(allFlags), std::end(allFlags), 1);
    BitReader mapBits(3);
    ASSERT_EQ(EncodeGroupMap(reference, allFlags, true, mapBits), 1);
    std::vector<int> map;
    for (int i = 0; i < 48; ++i)
        map.push_back(mapBits.ReadBit());

    int dataBlocks = 0;
    for (const Block& b : BlockOrigins(W, H)) {
        bool full = b.ox + 456 < W;
        for (const BlockOffset& o : kModuleOffsets)
            full = full && Inside(W, H, b, o);
        for (int i = 0; i < 72; ++i)
            full = full && Inside(W, H, b, kFrameOffsets[static_cast<std::size_t>(i)]);
        auto moduleBackground = [&](BlockOffset o) { return page.black(b.ox + 3 * o.tx, b.oy + 3 * o.ty); };

        if (!full) {
            // A block without data follows the (white) mask: background everywhere
            // inside, but the corner modules always take the word cells.
            for (const BlockOffset& o : kModuleOffsets) {
                if (Inside(W, H, b, o)) {
                    EXPECT_TRUE(moduleBackground(o)) << b.ox << "," << b.oy;
                }
            }
            for (int i = 72; i < 76; ++i) {
                if (Inside(W, H, b, kFrameOffsets[static_cast<std::size_t>(i)])) {
                    EXPECT_FALSE(moduleBackground(kFrameOffsets[static_cast<std::size_t>(i)]));
                }
            }
            continue;
        }
        ++dataBlocks;
        SCOPED_TRACE(testing::Message() << "data block at " << b.ox << "," << b.oy << " offset " << offset);
        EXPECT_LT(b.ox + 456, W);

        BitReader expected(3);
        const int offsetBefore = offset;
        ASSERT_EQ(CodeDataBlock(reference, stream, streamLength, 48, offset, left, expected), 1);
        EXPECT_EQ(offset, offsetBefore + 16 >= streamLength ? 0 : offsetBefore + 16);
        for (std::size_t i = 0; i < kModuleOffsets.size(); ++i)
            ASSERT_EQ(moduleBackground(kModuleOffsets[i]), expected.ReadBit() == 0) << "module " << i;
        for (int i = 0; i < 76; ++i) {
            const bool background = moduleBackground(kFrameOffsets[static_cast<std::size_t>(i)]);
            if (i < 24) {
                EXPECT_EQ(background, map[static_cast<std::size_t>(i)] == 1) << "ring " << i;
            }
            else if (i >= 48 && i < 72)
                EXPECT_EQ(background, map[static_cast<std::size_t>(i - 24)] == 1) << "ring " << i;
            else
                EXPECT_TRUE(background) << "ring " << i;   // quiet row, quiet column, corners
        }
    }
    EXPECT_GT(dataBlocks, 8);   // enough to wrap the 126-symbol stream
}

// On a mask black everywhere no group is usable and every drawn module takes
// the word cells; the background cells are never used.
TEST(LayoutPatternTest, BlackMaskUsesTheWordCellsEverywhere)
{
    constexpr std::int32_t W = 1000, H = 800;
    SyntheticPage wordOnly(W, H, true);
    ASSERT_EQ(wordOnly.layOut(nullptr, kSolid), 1);
    SyntheticPage backgroundOnly(W, H, true);
    ASSERT_EQ(backgroundOnly.layOut(kSolid, nullptr), 1);

    int drawn = 0;
    for (const Block& b : BlockOrigins(W, H)) {
        for (const BlockOffset& o : kModuleOffsets) {
            if (Inside(W, H, b, o)) {
                ++drawn;
                EXPECT_TRUE(wordOnly.black(b.ox + 3 * o.tx, b.oy + 3 * o.ty));
                EXPECT_FALSE(backgroundOnly.black(b.ox + 3 * o.tx, b.oy + 3 * o.ty));
            }
        }
        for (int i = 0; i < 76; ++i) {
            const BlockOffset o = kFrameOffsets[static_cast<std::size_t>(i)];
            if (Inside(W, H, b, o)) {
                EXPECT_TRUE(wordOnly.black(b.ox + 3 * o.tx, b.oy + 3 * o.ty));
                EXPECT_FALSE(backgroundOnly.black(b.ox + 3 * o.tx, b.oy + 3 * o.ty));
            }
        }
    }
    EXPECT_GT(drawn, 1000);
}

// A canvas no wider than 456 pixels has no data block: every module follows
// the mask, so with a white mask all modules take the background cells.
TEST(LayoutPatternTest, NarrowCanvasHasNoDataBlock)
{
    constexpr std::int32_t W = 456, H = 700;
    SyntheticPage page(W, H, false);
    ASSERT_EQ(page.layOut(kSolid, nullptr), 1);
    for (const Block& b : BlockOrigins(W, H))
        for (std::size_t i = 0; i < 72; ++i) {
            const BlockOffset o = kFrameOffsets[i];
            if (Inside(W, H, b, o)) {
                EXPECT_TRUE(page.black(b.ox + 3 * o.tx, b.oy + 3 * o.ty)) << i;
            }
        }
}

TEST(LayoutPatternTest, MissingMaskFails)
{
    DibBlock canvas = CreateCanvas(100, 100);
    RenderState state;
    state.canvas = canvas.data();
    EXPECT_EQ(LayoutPattern(state, kSolid, kSolid), 0);
}

// Markers sit in the gutters: no marker pixel covers a module centre, and the
// solid diamonds appear only on pages large enough to have counted blocks.
TEST(LayoutPatternTest, MarkersStayInTheGutters)
{
    constexpr std::int32_t W = 2400, H = 2400;
    SyntheticPage page(W, H, false);
    ASSERT_EQ(page.layOut(nullptr, nullptr), 1);   // only the markers draw
    int markerPixels = 0;
    for (std::int32_t y = 0; y < H; ++y)
        for (std::int32_t x = 0; x < W; ++x)
            if (page.black(x, y)) {
                ++markerPixels;
                EXPECT_TRUE(Inside(W, H, x, y)) << x << "," << y;   // clipped to the printable area
            }
    EXPECT_GT(markerPixels, 0);
    for (const Block& b : BlockOrigins(W, H)) {
        for (const BlockOffset& o : kModuleOffsets) {
            if (Inside(W, H, b, o)) {
                EXPECT_FALSE(page.black(b.ox + 3 * o.tx, b.oy + 3 * o.ty));
            }
        }
    }
}

// The widest page a canvas holds: 2^31 - 1 pixels by one row. The block
// origins run up to the last 32-bit column and the steps past it must not
// overflow; with no pixel inside the guard, nothing is drawn.
TEST(LayoutPatternTest, WidestPageIsLaidOutWithNothingDrawn)
{
    constexpr std::int32_t W = std::numeric_limits<std::int32_t>::max(), H = 1;
    SyntheticPage page(W, H, true);
    ASSERT_FALSE(page.canvas.empty());
    ASSERT_EQ(page.layOut(kSolid, kSolid), 1);
    const std::uint8_t* bits = DibPixelBits(page.canvas.data());
    const std::size_t bytes = page.canvas.size() - kCanvasHeaderSize;
    EXPECT_EQ(std::count(bits, bits + bytes, std::uint8_t{0xFF}), static_cast<std::ptrdiff_t>(bytes));
}
