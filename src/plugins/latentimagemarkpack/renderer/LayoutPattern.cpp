#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"

#include "patternformat/GroupMap.h"
#include "patternformat/PayloadFormat.h"
#include "plugins/latentimagemarkpack/renderer/BitReader.h"
#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"
#include "plugins/latentimagemarkpack/renderer/DotScreen.h"
#include "plugins/latentimagemarkpack/renderer/TrackingPayload.h"

#include <algorithm>
#include <new>

namespace {

// Symbols a usable group carries: its nine modules hold one bit each.
constexpr int kGroupSymbols = kGroupModules / kSymbolBits;

// The marker rule counts blocks in cycles of 19; interior blocks at these
// phases of the cycle, in every other band, get markers.
constexpr std::int32_t kBlocksPerCycle = 19;
constexpr std::int32_t kInteriorMarkerPhases[] = {0, 7, 11};
// Near the right and bottom edges the rule runs over cycles of six bands and
// marks every third block of the band.
constexpr std::int32_t kEdgeBandCycle = 6;
constexpr std::int32_t kEdgeBlockStride = 3;
// A right-edge block gets markers only with two or more blocks since the last marked one.
constexpr std::int32_t kRightEdgeMarkerGap = 2;

// Page-wide counters of the marker rule.
struct PageCounters {
    std::int32_t bands = 0;         // bands that held at least one counted block
    std::int32_t blocks = 0;        // counted blocks, plus a step at band ends that are multiples of 19
    std::int32_t sinceMarker = 0;   // counted blocks since the last one with markers
    std::int32_t bandBlocks = 0;    // counted blocks in the current band
};

bool WantsMarkers(const PageCounters& n, std::int32_t ox, std::int32_t oy, std::int32_t width, std::int32_t height)
{
    // In 64 bits: the reach may pass the 32-bit range.
    const bool nearRight = std::int64_t{ox} + kEdgeReachPx >= width;
    const bool nearBottom = std::int64_t{oy} + kEdgeReachPx >= height - 1;
    const bool interior = ox > kBlockStepPx && !nearRight && oy > kBandStepPx && !nearBottom;
    const std::int32_t bandPhase = n.bands % kEdgeBandCycle;
    const bool blockOnStride = n.bandBlocks % kEdgeBlockStride == 0;
    if (interior) {
        const std::int32_t phase = n.blocks % kBlocksPerCycle;
        const bool markedPhase = std::find(std::begin(kInteriorMarkerPhases), std::end(kInteriorMarkerPhases),
                                           phase) != std::end(kInteriorMarkerPhases);
        return n.bands % 2 == 0 && n.blocks > 0 && markedPhase;
    }
    if (n.sinceMarker >= kRightEdgeMarkerGap && bandPhase == 0 && nearRight)
        return true;
    if (blockOnStride && (bandPhase == 2 || bandPhase == 4) && nearBottom)
        return true;
    return blockOnStride && bandPhase == 0 && !nearRight && !nearBottom;
}

// The pixel of a block position. Block origins fit 32 bits (they start left
// of and above the page and stop at its right and bottom edges), but along a
// page of nearly 2^31 columns (or rows) the last blocks reach past the largest
// 32-bit coordinate. Such a pixel is off the page; the sum is taken modulo
// 2^32 and so hands it on as a coordinate near -2^31, which is off the page
// just as well: every test made on the pixel reads the same as for the true one.
PagePoint PixelOf(std::int32_t ox, std::int32_t oy, BlockOffset o)
{
    const auto add = [](std::int32_t origin, std::int32_t offset) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(origin) +
                                         static_cast<std::uint32_t>(kModulePitchPx * offset));
    };
    return {add(ox, o.tx), add(oy, o.ty)};
}

// The box, in pixels from the block origin, that holds every position of a
// block: its data modules and its frame (marker centres included).
struct BlockBox {
    std::int32_t left, top, right, bottom;  // inclusive
};

constexpr BlockBox MakeBlockBox()
{
    BlockBox box{kModulePitchPx * kFirstModule.tx, kModulePitchPx * kFirstModule.ty,
                 kModulePitchPx * kFirstModule.tx, kModulePitchPx * kFirstModule.ty};
    const auto widen = [&box](BlockOffset o) {
        box.left = std::min(box.left, kModulePitchPx * o.tx);
        box.right = std::max(box.right, kModulePitchPx * o.tx);
        box.top = std::min(box.top, kModulePitchPx * o.ty);
        box.bottom = std::max(box.bottom, kModulePitchPx * o.ty);
    };
    for (const BlockOffset& o : kModuleOffsets)
        widen(o);
    for (const BlockOffset& o : kFrameOffsets)
        widen(o);
    return box;
}

constexpr BlockBox kBlockBox = MakeBlockBox();

// What the group scan finds in one block.
struct GroupScan {
    std::uint8_t flags[kGroups] = {};    // 1: the group is usable
    bool dataModule[kDataModules] = {};  // modules of the usable groups
    int usableGroups = 0;
};

class Layout {
public:
    Layout(RenderState& state, const std::int32_t* backgroundCells, const std::int32_t* wordCells)
        : state_(state), mask_(state.mask), canvas_(state.canvas), background_(backgroundCells), word_(wordCells)
    {
    }

    int run()
    {
        if (!BuildPayload(state_, kPayloadCapacityBits, kPayloadHeaderValue, stream_.data(), stream_.size(),
                          streamLength_))
            return 0;
        symbolsLeft_ = streamLength_;

        bool firstParity = true;
        for (std::int64_t oy = kFirstBandY; oy < mask_.height - 1; oy += kBandStepPx) {
            if (!layBand(oy, firstParity ? 0 : -kBandStepPx))
                return 0;
            firstParity = !firstParity;
        }
        return 1;
    }

private:
    bool onBackground(PagePoint p) const { return IsInside(mask_, p.x, p.y) && IsBackground(mask_, p.x, p.y); }

    void stamp(PagePoint p, const CellTile& cell) { StampCell(canvas_, p.x, p.y, cell); }

    // One band of blocks from x = firstX; then the band and cycle counters move on.
    bool layBand(std::int64_t oy, std::int32_t firstX)
    {
        counters_.bandBlocks = 0;
        bool bandHeldBlock = false;
        // Counted in 64 bits so that the step past the last origin cannot
        // overflow; every origin laid out fits 32 bits.
        for (std::int64_t ox = firstX; ox < mask_.width; ox += kBlockStepPx) {
            if (!reachesPrintableArea(ox, oy))
                continue;
            bool counted = false;
            if (!layBlock(static_cast<std::int32_t>(ox), static_cast<std::int32_t>(oy), counted))
                return false;
            bandHeldBlock = bandHeldBlock || counted;
        }
        if (bandHeldBlock)
            ++counters_.bands;
        if (counters_.blocks % kBlocksPerCycle == 0)
            ++counters_.blocks;
        return true;
    }

    // Whether a position of the block at (ox, oy) may lie inside the printable
    // area (IsInside). One that cannot changes nothing: it stamps no module,
    // has no usable group, so carries no data, and is not counted, as its
    // quiet column lies outside. Such blocks are passed over, so that the
    // layout's time follows the printable area, not the page's outline (a
    // page of one row has none).
    bool reachesPrintableArea(std::int64_t ox, std::int64_t oy) const
    {
        // The printable area's first and last columns and rows (IsInside
        // takes neither bound itself); it may be empty.
        const std::int64_t left = std::int64_t{mask_.guard} + mask_.leftMargin + 1;
        const std::int64_t right = std::int64_t{mask_.width} - mask_.rightMargin - mask_.guard - 1;
        const std::int64_t top = std::int64_t{mask_.guard} + mask_.topMargin + 1;
        const std::int64_t bottom = std::int64_t{mask_.height} - mask_.bottomMargin - mask_.guard - 1;
        return std::max(left, ox + kBlockBox.left) <= std::min(right, ox + kBlockBox.right) &&
               std::max(top, oy + kBlockBox.top) <= std::min(bottom, oy + kBlockBox.bottom);
    }

    // Lays one block out; `counted` tells whether it took part in the counting.
    bool layBlock(std::int32_t ox, std::int32_t oy, bool& counted)
    {
        const GroupScan scan = scanGroups(ox, oy);
        const bool isData = isDataBlock(ox, oy, scan);
        BitReader data(kSymbolBits);
        if (isData && !codeData(scan, data))
            return false;
        layModules(ox, oy, scan, isData, data);
        std::uint8_t ring[kRingPositions];
        if (!mapRing(scan, isData, ring))
            return false;
        counted = layRing(ox, oy, isData, ring);
        if (counted)
            countAndMark(ox, oy);
        return true;
    }

    // A group is usable when all nine module centres lie inside, on the background.
    GroupScan scanGroups(std::int32_t ox, std::int32_t oy) const
    {
        GroupScan scan;
        for (int g = 0; g < kGroups; ++g) {
            bool usable = true;
            for (int m = 0; m < kGroupModules && usable; ++m) {
                const BlockOffset module = kModuleOffsets[static_cast<std::size_t>(GroupModuleIndex(g, m))];
                usable = onBackground(PixelOf(ox, oy, module));
            }
            if (!usable)
                continue;
            scan.flags[g] = 1;
            for (int m = 0; m < kGroupModules; ++m)
                scan.dataModule[GroupModuleIndex(g, m)] = true;
            ++scan.usableGroups;
        }
        return scan;
    }

    // Enough usable groups, room to the right, and every band position on the background.
    bool isDataBlock(std::int32_t ox, std::int32_t oy, const GroupScan& scan) const
    {
        bool isData = scan.usableGroups >= kMinDataGroups && std::int64_t{ox} + kDataReachPx < mask_.width;
        for (int i = 0; i < kBandPositions && isData; ++i)
            isData = onBackground(PixelOf(ox, oy, kFrameOffsets[static_cast<std::size_t>(i)]));
        return isData;
    }

    // The identifier and the next payload symbols, three symbols a usable group.
    bool codeData(const GroupScan& scan, BitReader& data)
    {
        return CodeDataBlock(state_, stream_.data(), streamLength_, kGroupSymbols * scan.usableGroups,
                             streamOffset_, symbolsLeft_, data) != 0;
    }

    // Data modules take the next data bit; every other module follows the mask.
    void layModules(std::int32_t ox, std::int32_t oy, const GroupScan& scan, bool isData, BitReader& data)
    {
        for (std::size_t i = 0; i < kModuleOffsets.size(); ++i) {
            const PagePoint p = PixelOf(ox, oy, kModuleOffsets[i]);
            if (!IsInside(mask_, p.x, p.y))
                continue;
            if (scan.dataModule[i])
                stamp(p, isData && data.ReadBit() ? word_ : background_);
            else
                stamp(p, IsBackground(mask_, p.x, p.y) ? background_ : word_);
        }
    }

    // The values of the ring positions of a data block: the coded group map
    // in the map bands, 1 (background cells) everywhere else.
    bool mapRing(const GroupScan& scan, bool isData, std::uint8_t (&ring)[kRingPositions])
    {
        std::fill(std::begin(ring), std::end(ring), 1);
        if (!isData)
            return true;
        BitReader map(kSymbolBits);
        const bool allUsable = scan.usableGroups == kGroups;
        if (!EncodeGroupMap(state_, scan.flags, allUsable, map))
            return false;
        for (int b = 0; b < kMapBits; ++b)
            ring[MapBitPosition(b)] = static_cast<std::uint8_t>(map.ReadBit());
        return true;
    }

    // Stamps the ring: a data block's values, otherwise the mask (the corners
    // always take the word cells). Returns whether the block counts: not when
    // part of its quiet column lies outside.
    bool layRing(std::int32_t ox, std::int32_t oy, bool isData, const std::uint8_t (&ring)[kRingPositions])
    {
        bool counted = true;
        for (int i = 0; i < kRingPositions; ++i) {
            const PagePoint p = PixelOf(ox, oy, kFrameOffsets[static_cast<std::size_t>(i)]);
            if (!IsInside(mask_, p.x, p.y)) {
                if (i >= kQuietColumnFirst && i <= kQuietColumnLast)
                    counted = false;
                continue;
            }
            if (isData)
                stamp(p, ring[i] ? background_ : word_);
            else
                stamp(p, i < kCornerFirst && IsBackground(mask_, p.x, p.y) ? background_ : word_);
        }
        return counted;
    }

    // A counted block moves the marker rule on and may get the solid markers.
    void countAndMark(std::int32_t ox, std::int32_t oy)
    {
        const bool markers = WantsMarkers(counters_, ox, oy, mask_.width, mask_.height);
        if (markers) {
            for (int i = kMarkerFirst; i <= kMarkerLast; ++i) {
                const PagePoint p = PixelOf(ox, oy, kFrameOffsets[static_cast<std::size_t>(i)]);
                if (IsInside(mask_, p.x, p.y))
                    StampSolidDiamond(state_, p.x, p.y);
            }
        }
        counters_.sinceMarker = markers ? 1 : counters_.sinceMarker + 1;
        ++counters_.bandBlocks;
        ++counters_.blocks;
    }

    RenderState& state_;
    const MaskAccessor& mask_;
    const CanvasRows canvas_;
    CellTile background_;
    CellTile word_;
    std::array<std::uint8_t, kSymbolStreamSize> stream_{};
    int streamLength_ = 0;
    int streamOffset_ = 0;
    int symbolsLeft_ = 0;
    PageCounters counters_;
};

} // namespace

int LayoutPattern(RenderState& state, const std::int32_t* backgroundCells, const std::int32_t* wordCells)
{
    if (state.mask.mask == nullptr || state.canvas == nullptr)
        return 0;
    try {
        PrepareMaskTests(state.mask);
        Layout layout(state, backgroundCells, wordCells);
        return layout.run();
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
