#pragma once

#include "tools/limscan/cells/ModuleSource.h"
#include "tools/limscan/reading/TrackingRead.h"

#include <vector>

// Reads the blocks at `origins` (as `modules` names them) and assembles the
// record from the data blocks among them: fills the record, the counts and,
// when no record comes of it, the reason, by the stage that failed ("maps: ..."
// when no block gave a group map, else the payload's own reason). With a
// trace, every module decision and every data block is noted there. With
// `stopWhenSure`, the blocks are read in an order spread over the page and
// the reading stops once the record assembles with every stream symbol read
// alike in at least six blocks; the counts then cover the blocks read.
TrackingRead ReadBlocks(const ModuleSource& modules, const std::vector<PagePoint>& origins, ReadTrace* trace,
                        bool stopWhenSure = false);

// A look at a few of the blocks before reading them all: of at most
// kMapSampleBlocks blocks spread over the page, how many lie in the image and
// how many of those give a group map. A page read the wrong way round, with
// the wrong cells or at the wrong place gives maps by chance only (about one
// block in 25); a page read rightly gives them for most of its blocks.
constexpr std::size_t kMapSampleBlocks = 96;
struct MapSample {
    int read = 0;
    int maps = 0;
};
MapSample SampleMaps(const ModuleSource& modules, const std::vector<PagePoint>& origins,
                     std::size_t most = kMapSampleBlocks);
