#include "tools/limscan/cells/ModuleReader.h"

#include "common/BitCount.h"
#include "patternformat/PageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// A module diamond, |dx| + |dy| <= kReach: the inner pixels and the rim.
constexpr int kReach = kDiamondRadius;
constexpr int kInnerReach = kReach - 1;
constexpr std::size_t kInnerPixels = kDiamondInnerPixels;
constexpr std::size_t kRimPixels = kDiamondRimPixels;
static_assert(kInnerPixels == 2 * kInnerReach * (kInnerReach + 1) + 1, "the inner diamond's pixels");
// A diamond row is read from a window of the three bytes that hold it.
constexpr unsigned kWindowBits = 24;
static_assert(2 * kReach + 1 + 7 <= static_cast<int>(kWindowBits), "a diamond row fits the window at any bit offset");
// A diamond row read as a run of image pixels may end this far (in pixels)
// from where the map puts its end pixel; beyond it the pixels are mapped one
// by one (a turn of 3.5 degrees or a stretch of 6 percent strays 0.37).
constexpr double kMostRowStray = 0.4;
// Tiles up to this many positions get a mask per phase.
constexpr std::int64_t kLargestMaskTable = 4096;

struct Offset {
    int dx, dy;
};

// The inner diamond's pixels in bit order: rows from the top, each row from
// right to left, so a row's pixels read from the packed image (leftmost in the
// highest bit) drop into place with one shift.
constexpr std::array<Offset, kInnerPixels> MakeDiamond()
{
    std::array<Offset, kInnerPixels> offsets{};
    std::size_t i = 0;
    for (int dy = -kInnerReach; dy <= kInnerReach; ++dy) {
        const int reach = kInnerReach - (dy < 0 ? -dy : dy);
        for (int dx = reach; dx >= -reach; --dx)
            offsets[i++] = {dx, dy};
    }
    return offsets;
}
constexpr std::array<Offset, kInnerPixels> kDiamond = MakeDiamond();

// The rim, |dx| + |dy| = 6: shared with the neighbouring modules, whose dots
// may land there too, so only a missing dot counts against a cell.
constexpr std::array<Offset, kRimPixels> MakeRim()
{
    std::array<Offset, kRimPixels> offsets{};
    std::size_t i = 0;
    for (int dy = -kReach; dy <= kReach; ++dy) {
        const int reach = kReach - (dy < 0 ? -dy : dy);
        offsets[i++] = {-reach, dy};
        if (reach != 0)
            offsets[i++] = {reach, dy};
    }
    return offsets;
}
constexpr std::array<Offset, kRimPixels> kRim = MakeRim();

std::int64_t Wrap(std::int64_t value, std::int64_t period)
{
    const std::int64_t r = value % period;
    return r < 0 ? r + period : r;
}

} // namespace

CellDiamonds::CellDiamonds(const CellPair& cells)
    : background_(makeMasks(cells.background)), word_(makeMasks(cells.word))
{
}

namespace {

// Bit i of a diamond's inner mask is kDiamond[i]; bit i of its rim is kRim[i].
template <class IsDot>
void FillDiamond(IsDot isDot, std::uint64_t& inner, std::uint32_t& rim)
{
    inner = 0;
    rim = 0;
    for (std::size_t i = 0; i < kDiamond.size(); ++i)
        if (isDot(kDiamond[i].dx, kDiamond[i].dy))
            inner |= std::uint64_t{1} << i;
    for (std::size_t i = 0; i < kRim.size(); ++i)
        if (isDot(kRim[i].dx, kRim[i].dy))
            rim |= std::uint32_t{1} << i;
}

} // namespace

CellDiamonds::CellMasks CellDiamonds::makeMasks(const CellPattern& cell)
{
    CellMasks masks;
    masks.cell = &cell;
    masks.width = cell.width();
    masks.height = cell.height();
    if (static_cast<std::int64_t>(masks.width) * masks.height > kLargestMaskTable)
        return masks;
    masks.byPhase.resize(static_cast<std::size_t>(masks.width) * static_cast<std::size_t>(masks.height));
    for (std::int32_t py = 0; py < masks.height; ++py)
        for (std::int32_t px = 0; px < masks.width; ++px) {
            Diamond& d = masks.byPhase[static_cast<std::size_t>(py) * static_cast<std::size_t>(masks.width) +
                                       static_cast<std::size_t>(px)];
            FillDiamond([&](int dx, int dy) { return cell.isDot(px + dx, py + dy); }, d.inner, d.rim);
        }
    return masks;
}

Diamond CellDiamonds::expected(const CellMasks& masks, std::int64_t pageX, std::int64_t pageY)
{
    if (!masks.byPhase.empty())
        return masks.byPhase[static_cast<std::size_t>(Wrap(pageY, masks.height) * masks.width +
                                                      Wrap(pageX, masks.width))];
    Diamond d;
    FillDiamond([&](int dx, int dy) { return masks.cell->isDot(pageX + dx, pageY + dy); }, d.inner, d.rim);
    return d;
}

namespace {

// The diamond whose row dy (from -kReach) is centred at image pixel
// (rowX[dy + kReach], rowY[dy + kReach]); pixels outside the image are white.
Diamond ObservedRows(const PatternImage& image, const std::int32_t (&rowX)[2 * kReach + 1],
                     const std::int32_t (&rowY)[2 * kReach + 1])
{
    Diamond d;
    bool whole = true;
    for (int i = 0; i <= 2 * kReach; ++i)
        whole = whole && rowX[i] - kReach >= 0 && rowX[i] + kReach < image.widthPx() && rowY[i] >= 0 &&
                rowY[i] < image.heightPx();
    if (!whole) {
        FillDiamond(
            [&](int dx, int dy) {
                const std::int32_t X = rowX[dy + kReach] + dx;
                const std::int32_t Y = rowY[dy + kReach];
                return X >= 0 && Y >= 0 && X < image.widthPx() && Y < image.heightPx() && image.isBlack(X, Y);
            },
            d.inner, d.rim);
        return d;
    }
    unsigned innerBit = 0;
    unsigned rimBit = 0;
    for (int dy = -kReach; dy <= kReach; ++dy) {
        const int reach = kReach - (dy < 0 ? -dy : dy);
        const int count = 2 * reach + 1;
        // Up to 13 pixels from the row's centre - reach: take the three bytes that hold them.
        const std::uint8_t* row = image.row(rowY[dy + kReach]);
        const std::int32_t first = rowX[dy + kReach] - reach;
        const std::size_t byte = static_cast<std::size_t>(first) >> 3;
        std::uint32_t window;
        if (byte + 4 <= image.rowBytes()) {
            std::uint32_t word;
            std::memcpy(&word, row + byte, 4);
            window = __builtin_bswap32(word) >> 8;   // the three bytes from `byte`, first one highest
        } else {
            window = static_cast<std::uint32_t>(row[byte]) << 16;
            if (byte + 1 < image.rowBytes())
                window |= static_cast<std::uint32_t>(row[byte + 1]) << 8;
            if (byte + 2 < image.rowBytes())
                window |= row[byte + 2];
        }
        window = ~window;   // black pixels are 0 bits
        const unsigned shift = kWindowBits - static_cast<unsigned>(first & 7) - static_cast<unsigned>(count);
        // The row's pixels, leftmost in the highest bit: the inner ones drop
        // into place (rows run right to left in the mask); the two ends are rim.
        const std::uint32_t pixels = (window >> shift) & ((1u << count) - 1);
        const std::uint32_t left = (pixels >> (count - 1)) & 1u;
        const std::uint32_t right = pixels & 1u;
        if (count == 1) {
            d.rim |= left << rimBit++;
            continue;
        }
        d.rim |= left << rimBit++;
        d.rim |= right << rimBit++;
        const int innerCount = count - 2;
        d.inner |= static_cast<std::uint64_t>((pixels >> 1) & ((1u << innerCount) - 1)) << innerBit;
        innerBit += static_cast<unsigned>(innerCount);
    }
    return d;
}

} // namespace

Diamond ModuleReader::observed(std::int32_t x, std::int32_t y) const
{
    std::int32_t rowX[2 * kReach + 1], rowY[2 * kReach + 1];
    for (int dy = -kReach; dy <= kReach; ++dy) {
        rowX[dy + kReach] = x;
        rowY[dy + kReach] = y + dy;
    }
    return ObservedRows(image_, rowX, rowY);
}

ModuleReading ModuleReader::read(std::int32_t x, std::int32_t y) const
{
    const Diamond seen = observed(x, y);
    const std::int64_t pageX = static_cast<std::int64_t>(x) - origin_.x;
    const std::int64_t pageY = static_cast<std::int64_t>(y) - origin_.y;
    const Diamond background = cells_.background(pageX, pageY);
    const Diamond word = cells_.word(pageX, pageY);
    ModuleReading reading;
    reading.backgroundMisses = BitCount(seen.inner ^ background.inner) +
                               BitCount(background.rim & ~seen.rim);
    reading.wordMisses = BitCount(seen.inner ^ word.inner) + BitCount(word.rim & ~seen.rim);
    reading.word = reading.wordMisses < reading.backgroundMisses;
    const bool bothDraw = (background.inner | background.rim) != 0 && (word.inner | word.rim) != 0;
    reading.blank = bothDraw && seen.inner == 0 && seen.rim == 0;
    reading.seen = reading.blank ? ModuleClass::Blank : reading.word ? ModuleClass::Word : ModuleClass::Background;
    return reading;
}

namespace {

bool Inside(const PatternImage& image, PagePoint p)
{
    return p.x >= 0 && p.y >= 0 && p.x < image.widthPx() && p.y < image.heightPx();
}

} // namespace

bool ModuleReader::blockInImage(std::int32_t ox, std::int32_t oy) const
{
    return AllReadPositions([&](BlockOffset o) { return Inside(image_, BlockPixel(ox, oy, o)); });
}

ModuleReading ModuleReader::read(std::int32_t ox, std::int32_t oy, BlockOffset o) const
{
    const PagePoint p = BlockPixel(ox, oy, o);
    return read(p.x, p.y);
}

void ModuleReader::imagePosition(std::int32_t ox, std::int32_t oy, BlockOffset o, float& x, float& y) const
{
    const PagePoint p = BlockPixel(ox, oy, o);
    x = static_cast<float>(p.x);
    y = static_cast<float>(p.y);
}

Diamond MappedDiamond(const PatternImage& image, const PageMap& map, std::int64_t pageX, std::int64_t pageY)
{
    const auto px = static_cast<double>(pageX), py = static_cast<double>(pageY);
    const PageMap local = map.affine() ? map : map.tangentAt(px, py);
    double cx = 0, cy = 0;
    local.apply(px, py, cx, cy);
    // Each row of the diamond is centred where the map puts its middle pixel
    // and read as a run of neighbouring image pixels, when a pixel at the
    // row's end lands near enough to where the map puts it: on a page turned
    // at most a few degrees and stretched a few percent. Otherwise each pixel
    // is taken from where the map puts it.
    if (std::max(std::abs(local.a11 - 1), std::abs(local.a21)) * kReach > kMostRowStray) {
        Diamond d;
        FillDiamond(
            [&](int dx, int dy) {
                const std::int32_t x = NearestPixel(cx + local.a11 * dx + local.a12 * dy);
                const std::int32_t y = NearestPixel(cy + local.a21 * dx + local.a22 * dy);
                return x >= 0 && y >= 0 && x < image.widthPx() && y < image.heightPx() && image.isBlack(x, y);
            },
            d.inner, d.rim);
        return d;
    }
    std::int32_t rowX[2 * kReach + 1], rowY[2 * kReach + 1];
    for (int dy = -kReach; dy <= kReach; ++dy) {
        rowX[dy + kReach] = NearestPixel(cx + local.a12 * dy);
        rowY[dy + kReach] = NearestPixel(cy + local.a22 * dy);
    }
    return ObservedRows(image, rowX, rowY);
}

namespace {

// The coverage at image point (x, y), pixel centres at whole numbers, between
// the four pixels about it; none outside the image.
float CoverageAt(const TonerCoverage& coverage, double x, double y)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const auto x0 = static_cast<std::int32_t>(fx), y0 = static_cast<std::int32_t>(fy);
    const double wx = x - fx, wy = y - fy;
    auto at = [&](std::int32_t px, std::int32_t py) -> double {
        return px >= 0 && py >= 0 && px < coverage.widthPx && py < coverage.heightPx ? coverage.at(px, py) : 0;
    };
    const double top = at(x0, y0) * (1 - wx) + at(x0 + 1, y0) * wx;
    const double bottom = at(x0, y0 + 1) * (1 - wx) + at(x0 + 1, y0 + 1) * wx;
    return static_cast<float>((top * (1 - wy) + bottom * wy) / 255);
}

// Where the map lays a diamond's centre, and how it steps across the page.
struct LaidDiamond {
    PageMap local;
    double cx = 0, cy = 0;
    double x(Offset o) const { return cx + local.a11 * o.dx + local.a12 * o.dy; }
    double y(Offset o) const { return cy + local.a21 * o.dx + local.a22 * o.dy; }
};

LaidDiamond Lay(const PageMap& map, std::int64_t pageX, std::int64_t pageY)
{
    const auto px = static_cast<double>(pageX), py = static_cast<double>(pageY);
    LaidDiamond laid;
    laid.local = map.affine() ? map : map.tangentAt(px, py);
    laid.local.apply(px, py, laid.cx, laid.cy);
    return laid;
}

} // namespace

SoftDiamond MappedCoverage(const TonerCoverage& coverage, const PageMap& map, std::int64_t pageX,
                           std::int64_t pageY)
{
    const LaidDiamond laid = Lay(map, pageX, pageY);
    SoftDiamond d;
    for (std::size_t i = 0; i < kDiamond.size(); ++i)
        d.inner[i] = CoverageAt(coverage, laid.x(kDiamond[i]), laid.y(kDiamond[i]));
    for (std::size_t i = 0; i < kRim.size(); ++i)
        d.rim[i] = CoverageAt(coverage, laid.x(kRim[i]), laid.y(kRim[i]));
    return d;
}

double CoverageOver(const SoftDiamond& seen, const Diamond& mask)
{
    double sum = 0;
    for (std::uint64_t bits = mask.inner; bits != 0; bits &= bits - 1)
        sum += seen.inner[static_cast<std::size_t>(__builtin_ctzll(bits))];
    for (std::uint32_t bits = mask.rim; bits != 0; bits &= bits - 1)
        sum += seen.rim[static_cast<std::size_t>(__builtin_ctz(bits))];
    return sum;
}

double MappedCoverageSum(const TonerCoverage& coverage, const PageMap& map, std::int64_t pageX, std::int64_t pageY,
                         const Diamond& mask)
{
    const LaidDiamond laid = Lay(map, pageX, pageY);
    double sum = 0;
    for (std::uint64_t bits = mask.inner; bits != 0; bits &= bits - 1) {
        const Offset o = kDiamond[static_cast<std::size_t>(__builtin_ctzll(bits))];
        sum += CoverageAt(coverage, laid.x(o), laid.y(o));
    }
    for (std::uint32_t bits = mask.rim; bits != 0; bits &= bits - 1) {
        const Offset o = kRim[static_cast<std::size_t>(__builtin_ctz(bits))];
        sum += CoverageAt(coverage, laid.x(o), laid.y(o));
    }
    return sum;
}
