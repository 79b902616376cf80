/*
 * Reads the blocks at the given origins one by one, keeps those that turn out to be data blocks
 * and has their symbols voted into one tracking record. A run that may stop early visits the
 * origins in a scattered order and assembles the record anew after every batch of data blocks;
 * otherwise the list is read in order and assembled once at the end. An early look can abandon the
 * reading before any of that. The trace gets the lattice marks first and the block outlines last,
 * since an outline's checked flag comes from the final assembly.
 */
#include "tools/limscan/blocks/BlockSweep.h"

#include "tools/limscan/blocks/BlockReader.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {

// The module next to the middle of the data square.
constexpr BlockOffset kSquareMiddle = ModuleAt(kDataSide / 2, kDataSide / 2);
// The data square's corner modules, clockwise from module (0, 0).
constexpr BlockOffset kSquareCorners[4] = {
    ModuleAt(0, 0), ModuleAt(0, kDataSide - 1), ModuleAt(kDataSide - 1, kDataSide - 1), ModuleAt(kDataSide - 1, 0)};

// The lattice found: a mark at the middle of every block's data square.
void TraceLattice(const ModuleSource& modules, const std::vector<PagePoint>& origins, ReadTrace& trace)
{
    for (const PagePoint& o : origins) {
        TracedModule mark{};
        modules.imagePosition(o.x, o.y, kSquareMiddle, mark.x, mark.y);
        trace.blockMarks.push_back(mark);
    }
}

void TraceBlocks(const ModuleSource& modules, const std::vector<BlockReading>& blocks,
                 const AssembledPayload& payload, ReadTrace& trace)
{
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        TracedBlock traced;
        for (int c = 0; c < 4; ++c)
            modules.imagePosition(blocks[i].ox, blocks[i].oy, kSquareCorners[c], traced.x[c], traced.y[c]);
        // The flags run parallel to `blocks`, but stay empty when assembly fails before it counts
        // the blocks; the size test then marks every block unchecked.
        traced.checked = i < payload.used.size() && payload.used[i];
        trace.blocks.push_back(traced);
    }
}

// Data blocks read between tries to assemble the record, and the agreeing
// copies of every stream symbol that make a record sure.
constexpr std::size_t kSureBatch = 48;
constexpr int kSureCopies = 6;

std::vector<std::size_t> InOrder(std::size_t count)
{
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    return order;
}

// Every index once, in an order whose every stretch is spread over the whole
// list: a stride prime to the count, near the golden section of it.
std::vector<std::size_t> SpreadOrder(std::size_t count)
{
    std::vector<std::size_t> order;
    if (count == 0)
        return order;
    // For 100 blocks the stride is 61, giving 0, 61, 22, 83 and so on; for 10 it starts at 6,
    // shares the factor 2 and moves to 7. A common factor would make the walk return to 0 early,
    // repeating some blocks and missing others. The search ends at count - 1 at the latest.
    std::size_t stride = std::max<std::size_t>(1, static_cast<std::size_t>(0.618 * static_cast<double>(count)));
    while (std::gcd(stride, count) != 1)
        ++stride;
    for (std::size_t i = 0, at = 0; i < count; ++i, at = (at + stride) % count)
        order.push_back(at);
    return order;
}

// The reading given up after a look at the first blocks.
TrackingRead GivenUp(const TrackingRead& looked, std::size_t inImage)
{
    TrackingRead refused;
    const std::string some = looked.mapsDecoded == 0 ? "none" : "only " + std::to_string(looked.mapsDecoded);
    const bool all = static_cast<std::size_t>(looked.blocksRead) == inImage;
    refused.failure = {ReadFailureKind::NoGroupMaps, "maps: " + some + " of the " + std::to_string(looked.blocksRead) +
                                                         (all ? " blocks in the image" : " blocks sampled") +
                                                         " gave a group map"};
    refused.blocksRead = looked.blocksRead;
    refused.mapsDecoded = looked.mapsDecoded;
    return refused;
}

} // namespace

TrackingRead ReadBlocks(const ModuleSource& modules, const std::vector<PagePoint>& origins, ReadTrace* trace,
                        bool stopWhenSure, EarlyLook look)
{
    TrackingRead read;
    std::vector<BlockReading> blocks;
    AssembledPayload payload;
    bool assembled = false;
    if (trace != nullptr)
        TraceLattice(modules, origins, *trace);
    const std::vector<std::size_t> order = stopWhenSure ? SpreadOrder(origins.size()) : InOrder(origins.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const PagePoint& o = origins[order[i]];
        BlockReading block = ReadBlock(modules, o.x, o.y, trace);
        read.blocksRead += block.inImage;
        read.mapsDecoded += block.isData;
        // Tested once, when the sample is complete. With a `leastShare` of 10 and 48 blocks in the
        // image, 4 maps give up (40 < 48) and 5 go on. A sample wholly outside the image goes on
        // too, as 0 < 0 is false.
        if (look.blocks > 0 && i + 1 == std::min(look.blocks, order.size()) &&
            read.mapsDecoded * look.leastShare < read.blocksRead)
            return GivenUp(read, origins.size());
        if (!block.isData)
            continue;
        blocks.push_back(std::move(block));
        if (stopWhenSure && blocks.size() % kSureBatch == 0) {
            payload = AssemblePayload(blocks);
            assembled = true;
            if (payload.complete && !payload.agreeing.empty() &&
                *std::min_element(payload.agreeing.begin(), payload.agreeing.end()) >= kSureCopies)
                break;
            // More blocks may follow, so this result can go stale: with 100 data blocks and no
            // sure record, the tries at 48 and 96 are replaced by a final one over all 100.
            assembled = false;
        }
    }
    if (!assembled)
        payload = AssemblePayload(blocks);
    if (trace != nullptr)
        TraceBlocks(modules, blocks, payload, *trace);
    read.found = payload.complete;
    read.failure = payload.failure;
    // These reasons replace the payload's own, which for an empty block list would only say that
    // no identifier was read.
    if (read.blocksRead == 0)
        read.failure = {ReadFailureKind::NoWholeBlock, "lattice: no whole block lies in the image"};
    else if (read.mapsDecoded == 0)
        read.failure = {ReadFailureKind::NoGroupMaps, "maps: none of the " + std::to_string(read.blocksRead) +
                                                          " blocks in the image gave a group map"};
    read.fields = payload.fields;
    read.dataBlocks = payload.dataBlocks;
    read.codewordsCorrected = payload.codewordsCorrected;
    read.codewordsFailed = payload.codewordsFailed;
    read.agreeing = std::move(payload.agreeing);
    read.disagreeing = std::move(payload.disagreeing);
    return read;
}
