#include "tools/limscan/ScanReader.h"

#include "tools/limscan/BlockLattice.h"
#include "tools/limscan/BlockSweep.h"
#include "tools/limscan/DotClasses.h"
#include "tools/limscan/LatticeFit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Blocks whose modules teach the page's dot sizes.
constexpr std::size_t kSampleBlocks = 48;
// Blocks are read when every diamond of theirs lies this far inside the image.
constexpr double kBlockMargin = kDiamondRadius;

// The modules of a page as the fitted map and the dot classes show them.
class ScanModules : public ModuleSource {
public:
    ScanModules(const PatternImage& image, const PageMap& map, const DotClasses& classes, bool copy)
        : image_(image), map_(map), classes_(classes), copy_(copy)
    {
    }

    bool blockInImage(std::int32_t ox, std::int32_t oy) const override
    {
        auto inside = [&](BlockOffset o) {
            float x = 0, y = 0;
            imagePosition(ox, oy, o, x, y);
            return x >= kBlockMargin && y >= kBlockMargin && x <= image_.widthPx() - 1 - kBlockMargin &&
                   y <= image_.heightPx() - 1 - kBlockMargin;
        };
        for (int i = 0; i < kBandPositions; ++i)
            if (!inside(kFrameOffsets[static_cast<std::size_t>(i)]))
                return false;
        for (const BlockOffset& o : kModuleOffsets)
            if (!inside(o))
                return false;
        return true;
    }

    ModuleReading read(std::int32_t ox, std::int32_t oy, BlockOffset o) const override
    {
        ModuleReading reading;
        reading.seen = Classify(classes_, ink(ox, oy, o));
        reading.word = reading.seen == ModuleClass::Word || (copy_ && reading.seen == ModuleClass::Blank);
        reading.blank = !reading.word && reading.seen != ModuleClass::Background;
        return reading;
    }

    void imagePosition(std::int32_t ox, std::int32_t oy, BlockOffset o, float& x, float& y) const override
    {
        const PagePoint p = BlockPixel(ox, oy, o);
        double fx = 0, fy = 0;
        map_.apply(p.x, p.y, fx, fy);
        x = static_cast<float>(fx);
        y = static_cast<float>(fy);
    }

    ModuleInk ink(std::int32_t ox, std::int32_t oy, BlockOffset o) const
    {
        float x = 0, y = 0;
        imagePosition(ox, oy, o, x, y);
        return MeasureModule(image_, static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y)));
    }

private:
    const PatternImage& image_;
    const PageMap& map_;
    const DotClasses& classes_;
    bool copy_;
};

// The ink of every drawn module of blocks spread over the image.
std::vector<ModuleInk> SampleModules(const ScanModules& modules, const std::vector<PagePoint>& blocks)
{
    std::vector<ModuleInk> sample;
    const std::size_t step = blocks.size() > kSampleBlocks ? blocks.size() / kSampleBlocks : 1;
    for (std::size_t b = 0; b < blocks.size(); b += step) {
        for (const BlockOffset& o : kModuleOffsets)
            sample.push_back(modules.ink(blocks[b].x, blocks[b].y, o));
        for (std::size_t i = 0; i < kRingPositions; ++i)
            sample.push_back(modules.ink(blocks[b].x, blocks[b].y, kFrameOffsets[i]));
    }
    return sample;
}

// A copy shows blank modules where an original shows single dots: more blank
// modules than word modules, or no word modules at all.
bool LooksLikeCopy(const DotClasses& classes, const std::vector<ModuleInk>& sample)
{
    if (!classes.twoKinds)
        return true;
    std::size_t blank = 0, word = 0;
    for (const ModuleInk& ink : sample) {
        const ModuleClass c = Classify(classes, ink);
        blank += c == ModuleClass::Blank;
        word += c == ModuleClass::Word;
    }
    return blank > word;
}

TrackingRead Failed(std::string reason)
{
    TrackingRead read;
    read.failure = std::move(reason);
    return read;
}

// Reads every block with blanks taken one way; with a trace, the lattice is noted first.
TrackingRead ReadAs(const PatternImage& image, const LatticeFit& lattice, const DotClasses& classes,
                    const std::vector<PagePoint>& blocks, bool copy, ReadTrace* trace)
{
    const ScanModules modules(image, lattice.map, classes, copy);
    if (trace != nullptr)
        for (const PagePoint& b : blocks) {
            TracedModule origin{};
            modules.imagePosition(b.x, b.y, {0, 0}, origin.x, origin.y);
            trace->blockOrigins.push_back(origin);
        }
    TrackingRead read = ReadBlocks(modules, blocks, trace);
    read.copy = copy;
    return read;
}

} // namespace

TrackingRead ReadScan(const PatternImage& image, ReadTrace* trace)
{
    const LatticeFit lattice = FitLattice(image);
    if (!lattice.found)
        return Failed(lattice.failure);
    const std::vector<PagePoint> blocks = BlocksInImage(lattice.map, image.widthPx(), image.heightPx(), kBlockMargin);
    if (blocks.empty())
        return Failed("lattice: no whole block lies in the image");

    DotClasses classes;
    const std::vector<ModuleInk> sample = SampleModules(ScanModules(image, lattice.map, classes, false), blocks);
    if (!LearnDotClasses(sample, classes))
        return Failed("cells: the blocks hold no dots");

    // Read as the page looks first; a page that does not read so is read the other way.
    const bool copy = LooksLikeCopy(classes, sample);
    if (getenv("LIMSCAN_DEBUG")) {
        int n[4] = {};
        std::map<std::pair<int,int>, int> h;
        for (const ModuleInk& i : sample) { n[static_cast<int>(Classify(classes, i))]++; h[{i.mass, i.mass ? 10*i.centre/i.mass : -1}]++; }
        fprintf(stderr, "classes blank<=%d cluster>=%.2f two=%d copy=%d  bg %d word %d blank %d\n", classes.blankMass, classes.centreShare, classes.twoKinds, copy, n[0], n[1], n[2]);
        for (auto& [k, v] : h) if (v > 20) fprintf(stderr, "  m%d c%d: %d\n", k.first, k.second, v);
    }
    ReadTrace firstTrace;
    TrackingRead read = ReadAs(image, lattice, classes, blocks, copy, trace != nullptr ? &firstTrace : nullptr);
    if (!read.found) {
        ReadTrace otherTrace;
        TrackingRead other = ReadAs(image, lattice, classes, blocks, !copy, trace != nullptr ? &otherTrace : nullptr);
        if (other.found) {
            read = std::move(other);
            firstTrace = std::move(otherTrace);
        }
    }
    if (trace != nullptr)
        *trace = std::move(firstTrace);

    read.cells = classes.twoKinds ? "told apart by dot size" : "clusters only (single dots lost)";
    read.origin = {static_cast<std::int32_t>(std::lround(lattice.map.tx)),
                   static_cast<std::int32_t>(std::lround(lattice.map.ty))};
    read.rotationDegrees = lattice.map.rotationDegrees();
    read.scaleX = lattice.map.scaleX();
    read.scaleY = lattice.map.scaleY();
    return read;
}
