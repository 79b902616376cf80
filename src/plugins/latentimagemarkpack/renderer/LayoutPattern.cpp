#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"

#include "plugins/latentimagemarkpack/renderer/BitReader.h"
#include "plugins/latentimagemarkpack/renderer/BlockCoding.h"
#include "plugins/latentimagemarkpack/renderer/DotScreen.h"
#include "plugins/latentimagemarkpack/renderer/TrackingPayload.h"

#include <new>

namespace {

constexpr std::array<BlockOffset, 144> MakeModuleOffsets()
{
    std::array<BlockOffset, 144> offsets{};
    for (std::int32_t r = 0; r < 12; ++r)
        for (std::int32_t c = 0; c < 12; ++c)
            offsets[static_cast<std::size_t>(12 * r + c)] = ModuleAt(r, c);
    return offsets;
}

constexpr std::array<BlockOffset, 83> MakeFrameOffsets()
{
    std::array<BlockOffset, 83> offsets{};
    for (std::int32_t i = 0; i < 12; ++i) {
        const auto n = static_cast<std::size_t>(i);
        offsets[n] = ModuleAt(-5, i);        // map band, first row
        offsets[12 + n] = ModuleAt(-4, i);   // map band, second row
        offsets[24 + n] = ModuleAt(-3, i);   // quiet row
        offsets[36 + n] = ModuleAt(i, 14);   // quiet column
        offsets[48 + n] = ModuleAt(i, 15);   // map band, first column
        offsets[60 + n] = ModuleAt(i, 16);   // map band, second column
    }
    // Corner modules: module(-1, 12), module(-2, 13), module(-2, 12), module(-1, 13).
    offsets[72] = {36, 16};
    offsets[73] = {36, 12};
    offsets[74] = {34, 14};
    offsets[75] = {38, 14};
    // Solid marker centres, between module centres.
    offsets[76] = {42, 20};
    offsets[77] = {48, 26};
    offsets[78] = {63, 41};
    offsets[79] = {69, 47};
    offsets[80] = {55, 13};
    offsets[81] = {61, 19};
    offsets[82] = {73, 31};
    return offsets;
}

constexpr int kGroups = 16;
constexpr int kGroupModules = 9;
constexpr int kRingValues = 76;
constexpr int kQuietColumnFirst = 36, kQuietColumnLast = 47;
constexpr int kCornerFirst = 72;
constexpr int kMarkerFirst = 76, kMarkerLast = 82;
constexpr int kMinUsableModules = 48;   // a data block needs more: six or more usable groups
constexpr std::int32_t kBlocksPerCycle = 19;

// Page-wide counters of the marker rule.
struct PageCounters {
    std::int32_t bands = 0;         // bands that held at least one counted block
    std::int32_t blocks = 0;        // counted blocks, plus a step at band ends that are multiples of 19
    std::int32_t sinceMarker = 0;   // counted blocks since the last one with markers
    std::int32_t bandBlocks = 0;    // counted blocks in the current band
};

bool WantsMarkers(const PageCounters& n, std::int32_t ox, std::int32_t oy, std::int32_t width, std::int32_t height)
{
    const bool nearRight = ox + kEdgeReachPx >= width;
    const bool nearBottom = oy + kEdgeReachPx >= height - 1;
    const bool interior = ox > kBlockStepPx && !nearRight && oy > kBandStepPx && !nearBottom;
    if (interior) {
        const std::int32_t phase = n.blocks % kBlocksPerCycle;
        return n.bands % 2 == 0 && n.blocks > 0 && (phase == 0 || phase == 7 || phase == 11);
    }
    if (n.sinceMarker >= 2 && n.bands % 6 == 0 && nearRight)
        return true;
    if (n.bandBlocks % 3 == 0 && (n.bands % 6 == 2 || n.bands % 6 == 4) && nearBottom)
        return true;
    return n.bandBlocks % 3 == 0 && n.bands % 6 == 0 && !nearRight && !nearBottom;
}

class Layout {
public:
    Layout(RenderState& state, const std::int32_t* backgroundCells, const std::int32_t* wordCells)
        : state_(state), mask_(state.mask), canvas_(state.canvas), background_(backgroundCells), word_(wordCells)
    {
        background_.preparePhases(canvas_.width, canvas_.height);
        word_.preparePhases(canvas_.width, canvas_.height);
    }

    int run()
    {
        if (!BuildPayload(state_, kPayloadCapacityBits, kPayloadHeaderValue, stream_.data(), stream_.size(),
                          streamLength_))
            return 0;
        symbolsLeft_ = streamLength_;

        const std::int32_t width = mask_.width;
        const std::int32_t height = mask_.height;
        bool parity = true;
        for (std::int32_t oy = -kBandStepPx; oy < height - 1; oy += kBandStepPx) {
            counters_.bandBlocks = 0;
            bool bandHeldBlock = false;
            for (std::int32_t ox = parity ? 0 : -kBandStepPx; ox < width; ox += kBlockStepPx) {
                bool counted = false;
                if (!layBlock(ox, oy, counted))
                    return 0;
                bandHeldBlock = bandHeldBlock || counted;
            }
            parity = !parity;
            if (bandHeldBlock)
                ++counters_.bands;
            if (counters_.blocks % kBlocksPerCycle == 0)
                ++counters_.blocks;
        }
        return 1;
    }

private:
    struct Point {
        std::int32_t x, y;
    };

    static Point At(std::int32_t ox, std::int32_t oy, BlockOffset o) { return {ox + 3 * o.tx, oy + 3 * o.ty}; }

    bool onBackground(Point p) const { return IsInside(mask_, p.x, p.y) && IsBackground(mask_, p.x, p.y); }

    void stamp(Point p, const CellTile& cell) { StampCell(canvas_, p.x, p.y, cell); }

    // Lays one block out; `counted` tells whether it took part in the counting.
    bool layBlock(std::int32_t ox, std::int32_t oy, bool& counted)
    {
        // Group scan: a group is usable when all nine module centres lie inside, on the background.
        std::uint8_t groupFlags[kGroups] = {};
        bool dataModule[144] = {};
        int usable = 0;
        for (int g = 0; g < kGroups; ++g) {
            const int r0 = 3 * (g / 4);
            const int c0 = 3 * (g % 4);
            bool ok = true;
            for (int m = 0; m < kGroupModules && ok; ++m)
                ok = onBackground(At(ox, oy, kModuleOffsets[static_cast<std::size_t>(12 * (r0 + m / 3) + c0 + m % 3)]));
            if (!ok)
                continue;
            groupFlags[g] = 1;
            for (int m = 0; m < kGroupModules; ++m)
                dataModule[12 * (r0 + m / 3) + c0 + m % 3] = true;
            usable += kGroupModules;
        }

        // Data decision.
        bool isData = usable > kMinUsableModules && ox + kDataReachPx < mask_.width;
        for (int i = 0; i < 72 && isData; ++i)
            isData = onBackground(At(ox, oy, kFrameOffsets[static_cast<std::size_t>(i)]));

        // Data coding: identifier and payload symbols, L = usable / 3 symbols, 3L bits.
        BitReader data(3);
        if (isData && !CodeDataBlock(state_, stream_.data(), streamLength_, usable / 3, streamOffset_,
                                     symbolsLeft_, data))
            return false;

        // Module pass.
        for (std::size_t i = 0; i < kModuleOffsets.size(); ++i) {
            const Point p = At(ox, oy, kModuleOffsets[i]);
            if (!IsInside(mask_, p.x, p.y))
                continue;
            if (dataModule[i])
                stamp(p, isData && data.ReadBit() ? word_ : background_);
            else
                stamp(p, IsBackground(mask_, p.x, p.y) ? background_ : word_);
        }

        // Group map into the two map bands.
        std::uint8_t ring[kRingValues];
        std::fill(std::begin(ring), std::end(ring), 1);
        if (isData) {
            BitReader map(3);
            bool allUsable = true;
            for (std::uint8_t flag : groupFlags)
                allUsable = allUsable && flag;
            if (!EncodeGroupMap(state_, groupFlags, allUsable, map))
                return false;
            for (int b = 0; b < 24; ++b)
                ring[b] = static_cast<std::uint8_t>(map.ReadBit());
            for (int b = 48; b < 72; ++b)
                ring[b] = static_cast<std::uint8_t>(map.ReadBit());
        }

        // Ring pass.
        counted = true;
        for (int i = 0; i < kRingValues; ++i) {
            const Point p = At(ox, oy, kFrameOffsets[static_cast<std::size_t>(i)]);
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

        // Counting and markers.
        if (counted) {
            const bool markers = WantsMarkers(counters_, ox, oy, mask_.width, mask_.height);
            if (markers) {
                for (int i = kMarkerFirst; i <= kMarkerLast; ++i) {
                    const Point p = At(ox, oy, kFrameOffsets[static_cast<std::size_t>(i)]);
                    if (IsInside(mask_, p.x, p.y))
                        StampSolidDiamond(state_, p.x, p.y);
                }
            }
            counters_.sinceMarker = markers ? 1 : counters_.sinceMarker + 1;
            ++counters_.bandBlocks;
            ++counters_.blocks;
        }
        return true;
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

const std::array<BlockOffset, 144> kModuleOffsets = MakeModuleOffsets();
const std::array<BlockOffset, 83> kFrameOffsets = MakeFrameOffsets();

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
