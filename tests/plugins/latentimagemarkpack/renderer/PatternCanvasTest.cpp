/*
 * Checks the bitmap helpers against bytes worked out by hand, so that a slip in row order, padding
 * or header layout shows even where the picture looks right. The canvas tests create a block, set
 * pixels in it and compare both the drawn picture and the raw bytes. The later tests build other
 * DIB headers by hand, because the pixel setter and the accessors also take depths and header
 * kinds that CreateCanvas does not produce.
 */
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include "CanvasArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const DibBlock& block)
{
    return std::vector<std::uint8_t>(block.begin(), block.end());
}

// Header fields are little-endian, so 23622 = 0x5C46 is stored as 46 5C; that many pixels per
// metre is 600 dpi.
TEST(CreateCanvas, WritesTheHeaderAndColoursOverAWhiteBlock)
{
    const DibBlock canvas = CreateCanvas(33, 2);
    // 33 pixels need two 32-bit words per row: stride 8, S = 16.
    const std::vector<std::uint8_t> expectedHeader = {
        40, 0, 0, 0,                // biSize
        33, 0, 0, 0,                // biWidth
        2, 0, 0, 0,                 // biHeight, bottom-up
        1, 0,                       // biPlanes
        1, 0,                       // biBitCount
        0, 0, 0, 0,                 // biCompression BI_RGB
        16, 0, 0, 0,                // biSizeImage
        0x46, 0x5C, 0, 0,           // biXPelsPerMeter 23622
        0x46, 0x5C, 0, 0,           // biYPelsPerMeter 23622
        0, 0, 0, 0,                 // biClrUsed
        0, 0, 0, 0,                 // biClrImportant
        0, 0, 0, 0,                 // colour 0: black
        0xFF, 0xFF, 0xFF, 0,        // colour 1: white
    };
    // 48 is the 40-byte header plus two 4-byte colours; 16 is two rows of 8 bytes.
    ASSERT_EQ(canvas.size(), 48u + 16u);
    const std::vector<std::uint8_t> bytes = Bytes(canvas);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 48), expectedHeader);
    // Covers the padding too: each row has 64 bits for 33 pixels, and the 31 spare ones must also
    // be set.
    EXPECT_TRUE(std::all_of(bytes.begin() + 48, bytes.end(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(DibPixelBits(canvas.data()), canvas.data() + 48);
}

// Failure is reported as an empty block. For 200000 x 200000 a row takes 25000 bytes, and 200000
// such rows pass the largest 32-bit value, 4294967295. With INT_MAX, even rounding the width up to
// a multiple of 32 exceeds a signed 32-bit integer.
TEST(CreateCanvas, FailsCleanlyForSizesItCannotHold)
{
    struct Case { std::int32_t width, height; };
    const Case cases[] = {
        {0, 10}, {10, 0}, {-1, 10}, {10, -5}, {0, 0},
        {200000, 200000},        // S = 5 000 000 000: beyond the 32-bit biSizeImage
        {INT_MAX, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CreateCanvas(c.width, c.height).empty()) << c.width << " x " << c.height;
}

// Pixel (1, 1) is blackened first, so that index 1 has something to whiten and index 2 can be seen
// to leave black alone. The coordinates just outside the 6 x 3 canvas, -1, 6 and 3, test each
// edge.
TEST(SetCanvasPixel, ClearsSetsOrIgnoresByPositionAndIndex)
{
    struct Case {
        const char* what;
        std::int32_t x, y, index;
        const char* art;  // after first blackening (1, 1), then this call
    };
    const Case cases[] = {
        {"black at the top-left", 0, 0, 0, "X.....\n.X....\n......\n"},
        {"black at the bottom-right", 5, 2, 0, "......\n.X....\n.....X\n"},
        {"index 1 whitens", 1, 1, 1, "......\n......\n......\n"},
        {"index 2 leaves a black pixel", 1, 1, 2, "......\n.X....\n......\n"},
        {"index 255 leaves a white pixel", 0, 0, 255, "......\n.X....\n......\n"},
        {"negative x", -1, 0, 0, "......\n.X....\n......\n"},
        {"negative y", 0, -1, 0, "......\n.X....\n......\n"},
        {"x at the width", 6, 0, 0, "......\n.X....\n......\n"},
        {"y at the height", 0, 3, 0, "......\n.X....\n......\n"},
        {"far outside", 1000, 1000, 0, "......\n.X....\n......\n"},
    };
    for (const Case& c : cases) {
        DibBlock canvas = CreateCanvas(6, 3);
        SetCanvasPixel(canvas.data(), 1, 1, 0);
        const DibBlock before = canvas;
        SetCanvasPixel(canvas.data(), c.x, c.y, c.index);
        EXPECT_EQ(CanvasArt(canvas.data()), c.art) << c.what;
        // Only the pixel's own byte may change: never the bits past the width,
        // another row or the header.
        std::size_t changed = 0;
        for (std::size_t i = 0; i < canvas.size(); ++i)
            changed += canvas[i] != before[i];
        // The expected count follows from the picture: if the art equals that of `before`, no byte
        // may differ, otherwise exactly one. Blackening (0, 0) changes one byte from 0xFF to 0x7F;
        // x = -1 changes none.
        EXPECT_EQ(changed, CanvasArt(before.data()) == c.art ? 0u : 1u) << c.what;
    }
}

// With a stride of 8, (0, 0) is the highest bit of byte 8 and (32, 1) that of byte 0 + 32 / 8 = 4.
// Rows stored top-down would change bytes 0 and 12 instead, which is why those two must stay 0xFF.
TEST(SetCanvasPixel, TopLeftPixelLiesInTheLastStoredRow)
{
    DibBlock canvas = CreateCanvas(33, 2);
    SetCanvasPixel(canvas.data(), 0, 0, 0);
    SetCanvasPixel(canvas.data(), 32, 1, 0);
    const std::uint8_t* bits = DibPixelBits(canvas.data());
    // Stored row 0 is the bottom of the image (y = 1), row 1 the top (y = 0).
    EXPECT_EQ(bits[8], 0x7F);
    EXPECT_EQ(bits[4], 0x7F);
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[12], 0xFF);
}

// There is nothing to compare: the test passes if the call returns.
TEST(SetCanvasPixel, NullCanvasIsIgnored)
{
    SetCanvasPixel(nullptr, 0, 0, 0);
}

// A 3 x 2 bottom-up DIB of the given depth with a full colour table where the
// depth has one, zero-filled.
DibBlock MakeDib(std::uint16_t bitCount)
{
    // biClrUsed stays zero, so the table must have its full size: 4 << 8 = 1024 bytes for 8 bits,
    // none above that depth.
    const std::size_t table = bitCount <= 8 ? 4u << bitCount : 0;
    const std::size_t stride = DibRowStride(3, bitCount);
    DibBlock dib(40 + table + 2 * stride, 0);
    // Single bytes are enough because every value is below 256 and the rest of each little-endian
    // field is already zero.
    dib[0] = 40;
    dib[4] = 3;
    dib[8] = 2;
    dib[12] = 1;
    dib[14] = static_cast<std::uint8_t>(bitCount);
    return dib;
}

// The index 0x1A5 does not fit a byte, which shows that its low byte 0xA5 is repeated through all
// bytes of the pixel. The offset is x = 2 times the bytes per pixel, 6 for 24 bits. At 4 bits the
// count is 0, so the expected rows stay all zero.
TEST(SetCanvasPixel, WideDepthsFillThePixelBytesAndMidDepthsAreLeftAlone)
{
    struct Case { std::uint16_t bitCount; std::size_t offset, bytes; };  // in stored row 1 (y = 0)
    const Case cases[] = {{4, 0, 0}, {8, 2, 1}, {16, 4, 2}, {24, 6, 3}, {32, 8, 4}};
    for (const Case& c : cases) {
        DibBlock dib = MakeDib(c.bitCount);
        SetCanvasPixel(dib.data(), 2, 0, 0x1A5);
        const std::uint8_t* bits = DibPixelBits(dib.data());
        const std::size_t stride = DibRowStride(3, c.bitCount);
        std::vector<std::uint8_t> expected(2 * stride, 0);
        std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(stride + c.offset), c.bytes, 0xA5);
        EXPECT_EQ(std::vector<std::uint8_t>(bits, bits + 2 * stride), expected) << c.bitCount << " bits";
    }
}

TEST(DibHeaderAccessors, ReadInfoAndCoreHeaders)
{
    // Core header: 12 bytes, 16-bit width 7, height 3, planes 1, bit count 1;
    // then a 6-byte colour table and the pixel rows.
    const std::uint8_t core[24] = {12, 0, 0, 0, 7, 0, 3, 0, 1, 0, 1, 0};
    EXPECT_EQ(DibWidth(core), 7);
    EXPECT_EQ(DibHeight(core), 3);
    EXPECT_EQ(DibBitCount(core), 1);
    // Core headers store three bytes per colour, so two colours take 6 bytes and the pixels start
    // at 12 + 6 = 18.
    EXPECT_EQ(DibColorTableSize(core), 6u);
    EXPECT_EQ(DibPixelBits(core), core + 18);

    // An info header takes 4 bytes per colour: 5 used colours give 20. A zero biClrUsed means the
    // full table for the depth, but 0x10000 is not zero, so that default does not apply, and its
    // low 16 bits then give no colours at all.
    struct Case { std::uint16_t bitCount; std::uint32_t coloursUsed; std::size_t infoTable, coreTable; };
    const Case cases[] = {
        {1, 0, 8, 6}, {4, 0, 64, 48}, {8, 0, 1024, 768}, {24, 0, 0, 0}, {2, 0, 0, 0},
        {8, 5, 20, 768},          // biClrUsed counts; a core header has no such field
        {24, 3, 12, 0},
        {8, 0x10001, 4, 768},     // low 16 bits only
        {8, 0x10000, 0, 768},
    };
    for (const Case& c : cases) {
        std::uint8_t info[40] = {40};
        info[14] = static_cast<std::uint8_t>(c.bitCount);
        info[32] = static_cast<std::uint8_t>(c.coloursUsed);
        info[34] = static_cast<std::uint8_t>(c.coloursUsed >> 16);
        EXPECT_EQ(DibColorTableSize(info), c.infoTable) << c.bitCount << "/" << c.coloursUsed;
        EXPECT_EQ(DibPixelBits(info), info + 40 + c.infoTable);
        std::uint8_t coreCase[12] = {12};
        coreCase[10] = static_cast<std::uint8_t>(c.bitCount);
        EXPECT_EQ(DibColorTableSize(coreCase), c.coreTable) << c.bitCount;
    }
    // The cast selects the overload for const data; a null block gives null, not an offset from
    // it.
    EXPECT_EQ(DibPixelBits(static_cast<const std::uint8_t*>(nullptr)), nullptr);
}

} // namespace
