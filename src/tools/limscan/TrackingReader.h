#pragma once

#include "tools/limscan/CellPair.h"
#include "tools/limscan/PayloadAssembly.h"
#include "tools/patternfile/PatternFile.h"

#include <string>
#include <vector>

// Everything a read of one page gives.
struct TrackingRead {
    bool found = false;          // a complete record was recovered
    std::string failure;         // why not, when not found
    TrackingFields fields;
    std::string cells;           // label of the cell pair used
    PagePhase origin;            // where the page origin was found in the image
    int blocksRead = 0;          // blocks lying wholly in the image
    int mapsDecoded = 0;         // blocks whose group map decoded as a data block
    int dataBlocks = 0;          // data blocks whose symbols were used (check byte confirmed)
    int codewordsCorrected = 0;  // in those blocks: codewords that needed correction
    int codewordsFailed = 0;     // in those blocks: codewords beyond correction
    std::vector<int> agreeing;   // per stream symbol: copies agreeing with the chosen value
    std::vector<int> disagreeing;
};

// Recovers the tracking record from a page. `candidates` are the cell pairs the
// page may have been drawn with (one when the caller knows them); the pair and
// the cell phase that fit the page best are used.
TrackingRead ReadTracking(const PatternImage& image, const std::vector<CellPair>& candidates);
