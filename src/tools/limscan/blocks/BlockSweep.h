#pragma once

#include "tools/limscan/cells/ModuleSource.h"
#include "tools/limscan/reading/TrackingRead.h"

#include <vector>

// A look at the first blocks before reading them all: after `blocks` blocks
// of the spread order (or all of them, when fewer), the reading is given up
// unless at least one in `leastShare` of those in the image gave a group map.
// A page read the wrong way round, with the wrong cells or at the wrong place
// gives maps by chance only (about one block in 25); a page read rightly gives
// them for most of its blocks.
struct EarlyLook {
    std::size_t blocks = 0;  // 0: no look
    int leastShare = 1;
};

// Reads the blocks at `origins` (as `modules` names them) and assembles the
// record from the data blocks among them: fills the record, the counts and,
// when no record comes of it, the reason, by the stage that failed ("maps: ..."
// when no block gave a group map, else the payload's own reason). With a
// trace, every module decision and every data block is noted there. With
// `stopWhenSure`, the blocks are read in an order spread over the page and
// the reading stops once the record assembles with every stream symbol read
// alike in at least six blocks; the counts then cover the blocks read. With
// a look, a reading given up fails at "maps: ..." with the counts of the
// blocks looked at.
TrackingRead ReadBlocks(const ModuleSource& modules, const std::vector<PagePoint>& origins, ReadTrace* trace,
                        bool stopWhenSure = false, EarlyLook look = {});
