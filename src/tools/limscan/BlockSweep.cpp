/*
 * Reads a block at each given origin, keeps those that decoded as data and has AssemblePayload
 * join them into one result, which is copied into the returned TrackingRead. When a trace is
 * wanted, the outlines of the kept blocks are added after assembly, because only then is it known
 * which of them the payload used.
 */
#include "tools/limscan/BlockSweep.h"

#include "tools/limscan/BlockReader.h"

#include <string>

namespace {

// The data square's corner modules, clockwise from module (0, 0).
constexpr BlockOffset kSquareCorners[4] = {
    ModuleAt(0, 0), ModuleAt(0, kDataSide - 1), ModuleAt(kDataSide - 1, kDataSide - 1), ModuleAt(kDataSide - 1, 0)};

void TraceBlocks(const ModuleSource& modules, const std::vector<BlockReading>& blocks,
                 const AssembledPayload& payload, ReadTrace& trace)
{
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        TracedBlock traced;
        for (int c = 0; c < 4; ++c)
            modules.imagePosition(blocks[i].ox, blocks[i].oy, kSquareCorners[c], traced.x[c], traced.y[c]);
        // `used` is matched to `blocks` by index; a block past its end counts as unchecked.
        traced.checked = i < payload.used.size() && payload.used[i];
        trace.blocks.push_back(traced);
    }
}

} // namespace

TrackingRead ReadBlocks(const ModuleSource& modules, const std::vector<PagePoint>& origins, ReadTrace* trace)
{
    TrackingRead read;
    std::vector<BlockReading> blocks;
    for (const PagePoint& o : origins) {
        BlockReading block = ReadBlock(modules, o.x, o.y, trace);
        read.blocksRead += block.inImage;
        // Blocks dropped here still count in blocksRead, so that total can exceed mapsDecoded.
        if (!block.isData)
            continue;
        read.mapsDecoded += 1;
        blocks.push_back(std::move(block));
    }
    AssembledPayload payload = AssemblePayload(blocks);
    if (trace != nullptr)
        TraceBlocks(modules, blocks, payload, *trace);
    read.found = payload.complete;
    read.failure = payload.failure;
    // These two causes replace the payload's own failure text: with nothing to assemble, the
    // earlier stage is what stopped the read.
    if (read.blocksRead == 0)
        read.failure = "lattice: no whole block lies in the image";
    else if (read.mapsDecoded == 0)
        read.failure = "maps: none of the " + std::to_string(read.blocksRead) + " blocks in the image gave a group map";
    read.fields = payload.fields;
    read.dataBlocks = payload.dataBlocks;
    read.codewordsCorrected = payload.codewordsCorrected;
    read.codewordsFailed = payload.codewordsFailed;
    read.agreeing = std::move(payload.agreeing);
    read.disagreeing = std::move(payload.disagreeing);
    return read;
}
