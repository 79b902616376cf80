#include "plugins/latentimagemarkpack/renderer/WordMask.h"

#include "plugins/latentimagemarkpack/renderer/DibPalette.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/WordDrawing.h"

#include "support/ScopedEnv.h"

#include "CanvasArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Black pixels of a bottom-up 1-bit DIB, read with the canvas addressing
// (bit 0 = colour 0 = black), top row first.
std::vector<std::vector<bool>> BlackPixels(const std::uint8_t* dib)
{
    const std::int32_t width = DibWidth(dib);
    const std::int32_t height = DibHeight(dib);
    const std::size_t stride = DibRowStride(width, 1);
    const std::uint8_t* bits = DibPixelBits(dib);
    std::vector<std::vector<bool>> black(static_cast<std::size_t>(height), std::vector<bool>(static_cast<std::size_t>(width)));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::int32_t x = 0; x < width; ++x)
            black[y][x] = (row[x / 8] >> (7 - x % 8) & 1) == 0;
    }
    return black;
}

// Empty when fontconfig matches Arial or its metric twin Liberation Sans for
// "Arial"; otherwise why the checks that rely on Arial's metrics are skipped.
std::string ArialFaceMissing()
{
    WordFace face;
    if (!MatchWordFace(face))
        return "fontconfig offers no font for \"Arial\"";
    if (face.family == "Liberation Sans" || face.family == "Arial")
        return {};
    return "fontconfig matched \"" + std::string(face.family.c_str()) + "\" (" + face.file.c_str() +
           ") for \"Arial\"; install fonts-liberation2 for Arial's metrics";
}

bool IsBlack(const MaskAccessor& mask, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* row = mask.bits + static_cast<std::size_t>(mask.height - 1 - y) * DibRowStride(mask.width, 1);
    return (row[x / 8] >> (7 - x % 8) & 1) == 0;
}

// Black pixels per diagonal: index x + y for the rising diagonals (x + 1,
// y - 1), x - y + height - 1 for the falling ones (x + 1, y + 1).
std::vector<std::int64_t> DiagonalInk(const MaskAccessor& mask, bool rising)
{
    std::vector<std::int64_t> ink(static_cast<std::size_t>(mask.width + mask.height - 1), 0);
    for (std::int32_t y = 0; y < mask.height; ++y)
        for (std::int32_t x = 0; x < mask.width; ++x)
            if (IsBlack(mask, x, y))
                ++ink[static_cast<std::size_t>(rising ? x + y : x - y + mask.height - 1)];
    return ink;
}

// Longest run of black pixels along one rising or falling diagonal.
std::int32_t LongestDiagonalRun(const MaskAccessor& mask, bool rising)
{
    std::int32_t longest = 0;
    for (std::int32_t start = -mask.width; start < mask.height + mask.width; ++start) {
        // The diagonal through (0, start), walked across the whole width.
        std::int32_t run = 0;
        for (std::int32_t x = 0; x < mask.width; ++x) {
            const std::int32_t y = rising ? start - x : start + x;
            run = y >= 0 && y < mask.height && IsBlack(mask, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// ---------------------------------------------------------------------------
// Font request

TEST(WordMaskFont, CharacterHeightIs625PointsAtTheScreenResolution)
{
    struct Case { std::int32_t dpi; std::int32_t height; };
    const Case cases[] = {
        {96, -833},    // 60000 / 72 = 833.33
        {120, -1042},  // 75000 / 72 = 1041.67: rounded, not truncated
        {144, -1250},
        {72, -625},
        {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordFontHeight(c.dpi), c.height) << "dpi " << c.dpi;
}

TEST(WordMaskFont, ScreenResolutionComesFromTheEnvironment)
{
    struct Case { std::optional<std::string> value; std::int32_t dpi; };
    const Case cases[] = {
        {std::nullopt, 96}, {std::string("120"), 120}, {std::string("144"), 144},
        {std::string(""), 96}, {std::string("0"), 96}, {std::string("-120"), 96},
        {std::string("12x"), 96}, {std::string(" 120"), 96}, {std::string("99999999999"), 96},
    };
    for (const Case& c : cases) {
        ScopedEnv env("LIM_SCREEN_DPI", c.value);
        EXPECT_EQ(ScreenDpi(), c.dpi) << (c.value ? *c.value : std::string("(unset)"));
    }
}

TEST(WordMaskFont, TextIsCopyTenTimes)
{
    const Tess::WString text = WordMaskText();
    ASSERT_EQ(text.size(), 50u);
    for (std::size_t i = 0; i < text.size(); i += 5)
        EXPECT_EQ(std::u16string(text.substr(i, 5).c_str()), u"COPY ") << "at " << i;
}

// Face metrics in font units, scaled as the platform's text metrics are.
TEST(WordMaskFont, MetricsScaleWinAscentDescentAndLineGap)
{
    struct Case {
        const char* name;
        FaceVerticalMetrics units;   // upem, win ascent, win descent, hhea ascender, descender, line gap
        std::int32_t emPx;
        WordMaskMetrics expected;    // em, ascent, descent, external leading, line step
    };
    const Case cases[] = {
        // Liberation Sans and Arial share these values.
        {"Arial at 833", {2048, 1854, 434, 1854, -434, 67}, 833, {833, 754, 177, 27, 958}},
        {"Arial at 1042", {2048, 1854, 434, 1854, -434, 67}, 1042, {1042, 943, 221, 34, 1198}},
        // 1.5 units at an em of half the units rounds away from zero.
        {"halves round up", {1000, 3, 1, 3, -1, 1}, 500, {500, 2, 1, 1, 4}},
        // Win metrics 200 units taller than hhea's: that absorbs the 100-unit gap.
        {"gap absorbed", {1000, 900, 300, 800, -200, 100}, 1000, {1000, 900, 300, 0, 1200}},
        // Win metrics 60 units taller: 40 of the gap remain.
        {"gap partly absorbed", {1000, 860, 240, 800, -240, 100}, 1000, {1000, 860, 240, 40, 1140}},
        {"negative gap", {1000, 800, 200, 800, -200, -50}, 1000, {1000, 800, 200, 0, 1000}},
    };
    for (const Case& c : cases) {
        const WordMaskMetrics m = ScaleWordMaskMetrics(c.units, c.emPx);
        EXPECT_EQ(m.emHeightPx, c.expected.emHeightPx) << c.name;
        EXPECT_EQ(m.ascentPx, c.expected.ascentPx) << c.name;
        EXPECT_EQ(m.descentPx, c.expected.descentPx) << c.name;
        EXPECT_EQ(m.externalLeadingPx, c.expected.externalLeadingPx) << c.name;
        EXPECT_EQ(m.lineStepPx, c.expected.lineStepPx) << c.name;
    }
}

TEST(WordMaskFont, MatchedFaceGivesLineStep958)
{
    WordFace face;
    ASSERT_TRUE(MatchWordFace(face)) << "fontconfig offers no font for \"Arial\"";
    if (const std::string missing = ArialFaceMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    FaceVerticalMetrics units;
    ASSERT_TRUE(ReadFaceVerticalMetrics(face, units)) << face.file;
    const WordMaskMetrics m = ScaleWordMaskMetrics(units, -WordFontHeight(96));
    EXPECT_EQ(m.emHeightPx, 833);
    EXPECT_EQ(m.ascentPx, 754);
    EXPECT_EQ(m.descentPx, 177);
    EXPECT_EQ(m.ascentPx + m.descentPx, 931);  // tmHeight
    EXPECT_EQ(m.externalLeadingPx, 27);
    EXPECT_EQ(m.lineStepPx, 958);
}

// ---------------------------------------------------------------------------
// Line layout

// Line i at trunc(i x s), s = 958 / cosf(0x3F490FDC) = 1354.8168 in single
// precision (worked out apart from the code, with IEEE single rounding at
// each step). Touching keeps the lines whose ink rows [top + ink top, top +
// ink bottom) meet the mask's rows [0, height).
TEST(WordMaskLayout, LinesStepDownTheLeftEdgeAndTouchingKeepsThoseWithInkOnTheMask)
{
    struct Case {
        const char* name;
        WordLineInk ink;
        std::int32_t heightPx;
        WordLines lines;
        std::vector<std::int64_t> tops;
    };
    const Case cases[] = {
        {"all lines", {0, 1}, 5, WordLines::All, {0, 1354, 2709, 4064, 5419}},
        {"ink below the reference point", {-100, 50}, 3000, WordLines::Touching, {0, 1354, 2709}},
        // Line 3 (4064) reaches up to row 2999 exactly; line 4 stops short of it.
        {"ink reaching up into the mask", {-1065, 10}, 3000, WordLines::Touching, {0, 1354, 2709, 4064}},
        {"last ink row above the mask", {-500, 0}, 3000, WordLines::Touching, {1354, 2709}},
        {"one row of ink on the mask", {-500, 1}, 3000, WordLines::Touching, {0, 1354, 2709}},
        {"first ink row at the mask's height", {300, 400}, 3000, WordLines::Touching, {0, 1354}},
    };
    for (const Case& c : cases) {
        const Tess::Vector<std::int64_t> tops = WordLineTops(958, c.ink, c.heightPx, c.lines);
        EXPECT_EQ(std::vector<std::int64_t>(tops.begin(), tops.end()), c.tops) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Mask drawing

TEST(WordMaskBuild, DrawingOnlyTouchingLinesEqualsDrawingAllLines)
{
    // On the wide, low bitmap lines that start below its bottom edge still
    // climb into it; on the narrow one they never do.
    for (const auto& size : {std::pair<std::int32_t, std::int32_t>{600, 900}, {37, 1500}, {2400, 500}}) {
        const DibBlock canvas = CreateCanvas(size.first, size.second);
        RenderState touching;
        RenderState all;
        touching.canvas = all.canvas = const_cast<std::uint8_t*>(canvas.data());
        ASSERT_EQ(BuildWordMask(touching, WordLines::Touching), 1);
        ASSERT_EQ(BuildWordMask(all, WordLines::All), 1);
        EXPECT_TRUE(touching.maskBlock == all.maskBlock) << size.first << " x " << size.second;
        // Only a bitmap wide enough for the first glyphs (which start some 500
        // pixels in from the left edge) gets ink at all.
        const bool inked = CanvasArt(touching.maskBlock.data()).find('X') != std::string::npos;
        EXPECT_EQ(inked, size.first > 500) << size.first << " x " << size.second;
    }
}

TEST(WordMaskBuild, MarginStripsArePaintedWhiteAndCopiedToTheAccessor)
{
    constexpr std::int32_t kWidth = 600, kHeight = 900;
    const DibBlock canvas = CreateCanvas(kWidth, kHeight);
    RenderState plain;
    plain.canvas = const_cast<std::uint8_t*>(canvas.data());
    ASSERT_EQ(BuildWordMask(plain), 1);

    RenderState state;
    state.canvas = plain.canvas;
    state.leftMargin = 150;
    state.rightMargin = 120;
    state.topMargin = 200;
    state.bottomMargin = 250;
    ASSERT_EQ(BuildWordMask(state), 1);
    EXPECT_EQ(state.mask.leftMargin, 150);
    EXPECT_EQ(state.mask.rightMargin, 120);
    EXPECT_EQ(state.mask.topMargin, 200);
    EXPECT_EQ(state.mask.bottomMargin, 250);

    const auto withMargins = BlackPixels(state.mask.mask);
    const auto without = BlackPixels(plain.mask.mask);
    int blackInside = 0;
    for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const bool inside = x >= 150 && x < kWidth - 120 && y >= 200 && y < kHeight - 250;
            ASSERT_EQ(withMargins[y][x], inside && without[y][x]) << "(" << x << ", " << y << ")";
            blackInside += inside && without[y][x];
        }
    if (ArialFaceMissing().empty()) {
        EXPECT_GT(blackInside, 0) << "the inner rectangle has no ink to keep";
    }
}

// The screen resolution scales the word: the P's stem, as long as the cap
// height (0.688 em in Arial's metrics), grows with the em height.
TEST(WordMaskBuild, ScreenResolutionScalesTheWord)
{
    if (const std::string missing = ArialFaceMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const DibBlock canvas = CreateCanvas(3000, 3000);
    struct Case { const char* dpi; std::int32_t minRun; std::int32_t maxRun; };
    const Case cases[] = {
        {"96", 390, 420},    // em 833: a 573-pixel stem, 405 diagonal steps
        {"144", 590, 625},   // em 1250: a 860-pixel stem, 608 diagonal steps
    };
    for (const Case& c : cases) {
        ScopedEnv dpi("LIM_SCREEN_DPI", std::string(c.dpi));
        RenderState state;
        state.canvas = const_cast<std::uint8_t*>(canvas.data());
        ASSERT_EQ(BuildWordMask(state), 1) << c.dpi;
        const std::int32_t stem = LongestDiagonalRun(state.mask, false);
        EXPECT_GE(stem, c.minRun) << c.dpi;
        EXPECT_LE(stem, c.maxRun) << c.dpi;
    }
}

TEST(WordMaskBuild, FailuresReturnZeroNameTheirCauseAndLeaveTheStateAlone)
{
    WordMaskFailure failure = WordMaskFailure::None;
    RenderState noCanvas;
    EXPECT_EQ(BuildWordMask(noCanvas, WordLines::Touching, &failure), 0);
    EXPECT_EQ(failure, WordMaskFailure::NoCanvas);
    EXPECT_TRUE(noCanvas.maskBlock.empty());
    EXPECT_EQ(noCanvas.mask.mask, nullptr);

    // A canvas header that claims a width of 0.
    DibBlock empty = CreateCanvas(8, 8);
    std::memset(empty.data() + 4, 0, 4);
    RenderState zeroWidth;
    zeroWidth.canvas = empty.data();
    failure = WordMaskFailure::None;
    EXPECT_EQ(BuildWordMask(zeroWidth, WordLines::Touching, &failure), 0);
    EXPECT_EQ(failure, WordMaskFailure::NoCanvas);
    EXPECT_TRUE(zeroWidth.maskBlock.empty());
    EXPECT_EQ(zeroWidth.mask.bits, nullptr);

    // Characters beyond what FreeType sizes: the face is there, the size is not.
    const DibBlock canvas = CreateCanvas(64, 64);
    ScopedEnv dpi("LIM_SCREEN_DPI", "100000");
    RenderState huge;
    huge.canvas = const_cast<std::uint8_t*>(canvas.data());
    EXPECT_EQ(BuildWordMask(huge, WordLines::Touching, &failure), 0);
    EXPECT_EQ(failure, WordMaskFailure::TooLarge);
    EXPECT_TRUE(huge.maskBlock.empty());
}

TEST(WordMaskBuild, SuccessClearsAnEarlierCause)
{
    const DibBlock canvas = CreateCanvas(64, 64);
    ScopedEnv dpi("LIM_SCREEN_DPI", std::nullopt);
    RenderState state;
    state.canvas = const_cast<std::uint8_t*>(canvas.data());
    WordMaskFailure failure = WordMaskFailure::TooLarge;
    ASSERT_EQ(BuildWordMask(state, WordLines::Touching, &failure), 1);
    EXPECT_EQ(failure, WordMaskFailure::None);
}

TEST(WordMaskBuild, AttachMaskFillsTheAccessorFromAGivenDib)
{
    DibBlock mask = CreateCanvas(40, 24);
    SetCanvasPixel(mask.data(), 3, 5, 0);
    RenderState state;
    state.leftMargin = 1;
    state.rightMargin = 2;
    state.topMargin = 3;
    state.bottomMargin = 4;
    AttachMask(state, std::move(mask));
    ASSERT_EQ(state.maskBlock.size(), 48u + 8u * 24u);
    EXPECT_EQ(state.mask.mask, state.maskBlock.data());
    EXPECT_EQ(state.mask.bits, state.maskBlock.data() + 48);
    EXPECT_EQ(state.mask.width, 40);
    EXPECT_EQ(state.mask.height, 24);
    EXPECT_EQ(state.mask.leftMargin, 1);
    EXPECT_EQ(state.mask.rightMargin, 2);
    EXPECT_EQ(state.mask.topMargin, 3);
    EXPECT_EQ(state.mask.bottomMargin, 4);
    EXPECT_EQ(state.mask.guard, 8);
    EXPECT_TRUE(BlackPixels(state.mask.mask)[5][3]);

    AttachMask(state, DibBlock{});
    EXPECT_EQ(state.mask.mask, nullptr);
    EXPECT_EQ(state.mask.bits, nullptr);
    EXPECT_EQ(state.mask.width, 0);
    EXPECT_EQ(state.mask.height, 0);
}

// The mask of a portrait A4 page at 600 dpi, built once for the checks below.
class A4WordMask : public ::testing::Test {
protected:
    static constexpr std::int32_t kWidth = 4960;
    static constexpr std::int32_t kHeight = 7016;

    static void SetUpTestSuite()
    {
        ScopedEnv dpi("LIM_SCREEN_DPI", std::nullopt);  // the default 96 per inch
        canvas_ = new DibBlock(CreateCanvas(kWidth, kHeight));
        state_ = new RenderState;
        state_->canvas = canvas_->data();
        built_ = BuildWordMask(*state_);
    }
    void SetUp() override
    {
        if (const std::string missing = ArialFaceMissing(); !missing.empty())
            GTEST_SKIP() << missing;
    }
    static void TearDownTestSuite()
    {
        delete state_;
        delete canvas_;
    }

    static DibBlock* canvas_;
    static RenderState* state_;
    static int built_;
};

DibBlock* A4WordMask::canvas_ = nullptr;
RenderState* A4WordMask::state_ = nullptr;
int A4WordMask::built_ = 0;

TEST_F(A4WordMask, IsAOneBitBlackAndWhiteDibOfTheCanvasSize)
{
    ASSERT_EQ(built_, 1);
    const std::uint8_t* mask = state_->mask.mask;
    ASSERT_EQ(mask, state_->maskBlock.data());
    EXPECT_EQ(DibWidth(mask), kWidth);
    EXPECT_EQ(DibHeight(mask), kHeight);
    EXPECT_EQ(DibBitCount(mask), 1);
    EXPECT_EQ(state_->mask.width, kWidth);
    EXPECT_EQ(state_->mask.height, kHeight);
    EXPECT_EQ(state_->mask.guard, 8);
    EXPECT_EQ(state_->mask.bits, DibPixelBits(mask));
    EXPECT_EQ(state_->maskBlock.size(), 48u + DibRowStride(kWidth, 1) * kHeight);
    std::int32_t black = 1;
    ASSERT_TRUE(FindPaletteIndex(mask, 0, black));
    EXPECT_EQ(black, 0);
}

TEST_F(A4WordMask, CoversAboutAFifthOfThePage)
{
    ASSERT_EQ(built_, 1);
    const std::vector<std::int64_t> ink = DiagonalInk(state_->mask, true);
    std::int64_t total = 0;
    for (const std::int64_t n : ink)
        total += n;
    const double fraction = static_cast<double>(total) / (static_cast<double>(kWidth) * kHeight);
    EXPECT_GT(fraction, 0.10);
    EXPECT_LT(fraction, 0.45);
}

// The lines climb up-right: between two lines whole rising diagonals (x + y
// constant) stay free of ink, while every long falling diagonal crosses
// several lines. The free bands repeat every line step / cos 45 degrees,
// 958 / 0.7071 = 1354.8 pixels down the left edge.
TEST_F(A4WordMask, LinesClimbAt45DegreesOneLineStepApart)
{
    ASSERT_EQ(built_, 1);
    constexpr std::int32_t kLongDiagonal = 2000;  // leave out the short corner diagonals
    auto length = [](std::int32_t index) {
        return std::min({index + 1, kWidth, kHeight, kWidth + kHeight - 1 - index});
    };

    const std::vector<std::int64_t> rising = DiagonalInk(state_->mask, true);
    const std::vector<std::int64_t> falling = DiagonalInk(state_->mask, false);
    int longRising = 0, emptyRising = 0, longFalling = 0, emptyFalling = 0;
    std::vector<std::int32_t> gapStarts;  // first empty rising diagonal of each free band
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(rising.size()); ++k) {
        if (length(k) >= kLongDiagonal) {
            ++longRising;
            emptyRising += rising[k] == 0;
            if (rising[k] == 0 && k > 0 && rising[k - 1] != 0 && length(k - 1) >= kLongDiagonal)
                gapStarts.push_back(k);
        }
        if (length(k) >= kLongDiagonal) {
            ++longFalling;
            emptyFalling += falling[k] == 0;
        }
    }
    EXPECT_GT(emptyRising, longRising / 5) << "no free bands between lines rising at 45 degrees";
    EXPECT_EQ(emptyFalling, 0) << "a falling diagonal misses every line";

    ASSERT_GE(gapStarts.size(), 3u);
    for (std::size_t i = 1; i < gapStarts.size(); ++i) {
        const std::int32_t step = gapStarts[i] - gapStarts[i - 1];
        EXPECT_GE(step, 1354) << "bands " << i - 1 << " and " << i;
        EXPECT_LE(step, 1356) << "bands " << i - 1 << " and " << i;
    }
}

// Upright glyphs on a line that climbs up-right have their stems (the P's)
// along the falling diagonals; the longest strokes parallel to the baseline
// (the P's bowl) are much shorter. Glyphs turned the wrong way round swap the two.
TEST_F(A4WordMask, GlyphStemsStandAcrossTheLines)
{
    ASSERT_EQ(built_, 1);
    const std::int32_t across = LongestDiagonalRun(state_->mask, false);
    const std::int32_t along = LongestDiagonalRun(state_->mask, true);
    // The cap height, 573 pixels, is 405 diagonal steps.
    EXPECT_GT(across, 380);
    EXPECT_LT(along * 5, across * 4) << "across " << across << ", along " << along;
}

} // namespace
