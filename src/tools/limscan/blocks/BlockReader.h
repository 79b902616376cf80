#pragma once

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/cells/ModuleSource.h"

#include <cstdint>
#include <vector>

// What one block of the page gave.
struct BlockReading {
    bool inImage = false;       // every module and ring position lies in the image
    std::int32_t ox = 0, oy = 0; // the block's origin, as the module source names it
    bool isData = false;        // its group map decoded and names six or more usable groups
    int usableGroups = 0;
    bool identified = false;    // the identifier's codewords decoded
    int offset = -1;            // stream offset of the first payload symbol
    int checkByte = -1;
    std::vector<int> symbols;   // payload symbols from `offset` on; -1 where a codeword failed
    int codewordsCorrected = 0; // codewords that needed correction (map and data)
    int codewordsFailed = 0;
};

// Reads the block with origin (ox, oy): the group map in the two map bands,
// then the data modules of the usable groups in table order, decoding every
// Reed-Solomon codeword with error correction. With a trace, every module
// decision read is noted there.
BlockReading ReadBlock(const ModuleSource& modules, std::int32_t ox, std::int32_t oy, ReadTrace* trace = nullptr);

// The group map of a block from its 48 map bits (ring values 0-23, then
// 48-71; 1 = background cells). Fills the 16 group flags and returns true when
// all three codewords decode and the map is consistent (patternformat/GroupMap.h).
bool DecodeGroupMap(const std::uint8_t (&bits)[kMapBits], bool (&flags)[kGroups], int& corrected, int& failed);
