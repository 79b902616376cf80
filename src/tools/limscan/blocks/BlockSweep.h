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
