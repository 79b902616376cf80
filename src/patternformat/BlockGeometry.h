#pragma once

#include "patternformat/PageGeometry.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One block: a data square of 12 x 12 modules in 16 groups of 3 x 3, framed
// by two map bands, a quiet row, a quiet column and four corner modules, with
// the centres of seven solid markers in the gutters. Each module is a diamond
// of dots; in a data block the data square carries one bit per module and the
// map bands the block's group map.

// A position inside a block, in module-pitch units from the block origin.
struct BlockOffset {
    std::int32_t tx;
    std::int32_t ty;
};

constexpr PagePoint BlockPixel(std::int32_t ox, std::int32_t oy, BlockOffset o)
{
    return {ox + kModulePitchPx * o.tx, oy + kModulePitchPx * o.ty};
}

// Module (r, c) of a block's lattice: rows r run from the left corner towards
// the bottom corner, columns c towards the top corner. Module (0, 0) lies at
// (14, 42); a row step moves (+2, +2), a column step (+2, -2).
constexpr BlockOffset kFirstModule = {14, 42};
constexpr std::int32_t kLatticeStep = 2;
constexpr BlockOffset ModuleAt(std::int32_t r, std::int32_t c)
{
    return {kFirstModule.tx + kLatticeStep * r + kLatticeStep * c,
            kFirstModule.ty + kLatticeStep * r - kLatticeStep * c};
}

// The data square and its groups.
constexpr int kDataSide = 12;                      // modules per row and per column
constexpr int kDataModules = kDataSide * kDataSide;
constexpr int kGroupSide = 3;                      // a group is 3 x 3 modules
constexpr int kGroupsPerRow = kDataSide / kGroupSide;
constexpr int kGroups = kGroupsPerRow * kGroupsPerRow;
constexpr int kGroupModules = kGroupSide * kGroupSide;
// A data block has at least this many usable groups (all nine module centres
// inside the printable area, on the background).
constexpr int kMinDataGroups = 6;

// Index into kModuleOffsets of module m (0 .. 8, row by row) of group g
// (0 .. 15, row by row): groups and their modules both run along the rows.
constexpr int GroupModuleIndex(int g, int m)
{
    return kDataSide * (kGroupSide * (g / kGroupsPerRow) + m / kGroupSide) + kGroupSide * (g % kGroupsPerRow) +
           m % kGroupSide;
}

// The frame, in drawing order: index ranges of kFrameOffsets.
constexpr int kMapRowsFirst = 0;        // 0-11 map band first row, 12-23 second row
constexpr int kQuietRowFirst = 24;      // 24-35 quiet row
constexpr int kQuietColumnFirst = 36;   // 36-47 quiet column
constexpr int kQuietColumnLast = 47;
constexpr int kMapColumnsFirst = 48;    // 48-59 map band first column, 60-71 second column
constexpr int kBandPositions = 72;      // the bands above, which a data block needs on the background
constexpr int kCornerFirst = 72;        // 72-75 corner modules
constexpr int kRingPositions = 76;      // every frame position drawn with cells
constexpr int kMarkerFirst = 76;        // 76-82 solid marker centres
constexpr int kMarkerLast = 82;
constexpr int kFramePositions = kMarkerLast + 1;

// The group map's 48 bits lie in the two map bands: bits 0-23 in the map
// rows, bits 24-47 in the map columns.
constexpr int kMapBandBits = 2 * kDataSide;
constexpr int kMapBits = 2 * kMapBandBits;
constexpr int MapBitPosition(int bit)
{
    return bit < kMapBandBits ? kMapRowsFirst + bit : kMapColumnsFirst + (bit - kMapBandBits);
}

// Corner modules: module(-1, 12), module(-2, 13), module(-2, 12), module(-1, 13). Columns tx, ty.
constexpr std::array<BlockOffset, kRingPositions - kCornerFirst> kCornerOffsets = {{
    {36, 16}, {36, 12}, {34, 14}, {38, 14},
}};

// Solid marker centres, between module centres. Columns tx, ty.
constexpr std::array<BlockOffset, kFramePositions - kMarkerFirst> kMarkerCentres = {{
    {42, 20}, {48, 26}, {63, 41}, {69, 47}, {55, 13}, {61, 19}, {73, 31},
}};

constexpr std::array<BlockOffset, kDataModules> MakeModuleOffsets()
{
    std::array<BlockOffset, kDataModules> offsets{};
    for (std::int32_t r = 0; r < kDataSide; ++r)
        for (std::int32_t c = 0; c < kDataSide; ++c)
            offsets[static_cast<std::size_t>(kDataSide * r + c)] = ModuleAt(r, c);
    return offsets;
}

constexpr std::array<BlockOffset, kFramePositions> MakeFrameOffsets()
{
    std::array<BlockOffset, kFramePositions> offsets{};
    for (std::int32_t i = 0; i < kDataSide; ++i) {
        const auto n = static_cast<std::size_t>(i);
        offsets[kMapRowsFirst + n] = ModuleAt(-5, i);                 // map band, first row
        offsets[kMapRowsFirst + kDataSide + n] = ModuleAt(-4, i);     // map band, second row
        offsets[kQuietRowFirst + n] = ModuleAt(-3, i);                // quiet row
        offsets[kQuietColumnFirst + n] = ModuleAt(i, 14);             // quiet column
        offsets[kMapColumnsFirst + n] = ModuleAt(i, 15);              // map band, first column
        offsets[kMapColumnsFirst + kDataSide + n] = ModuleAt(i, 16);  // map band, second column
    }
    for (std::size_t i = 0; i < kCornerOffsets.size(); ++i)
        offsets[kCornerFirst + i] = kCornerOffsets[i];
    for (std::size_t i = 0; i < kMarkerCentres.size(); ++i)
        offsets[kMarkerFirst + i] = kMarkerCentres[i];
    return offsets;
}

// The modules of the data square, entry 12 r + c = module (r, c). Columns tx, ty.
inline constexpr std::array<BlockOffset, kDataModules> kModuleOffsets = MakeModuleOffsets();

// The frame positions, in the ranges above. Columns tx, ty.
inline constexpr std::array<BlockOffset, kFramePositions> kFrameOffsets = MakeFrameOffsets();

// Visits every position of a block that is drawn with cells: the data square
// in table order, then the ring positions 0 to 75.
template <class Visit>
constexpr void ForEachCellPosition(Visit&& visit)
{
    for (const BlockOffset& o : kModuleOffsets)
        visit(o);
    for (std::size_t i = 0; i < kRingPositions; ++i)
        visit(kFrameOffsets[i]);
}

// Whether `holds` is true of every position a data block is read from: the
// band positions 0 to 71, then the data square; stops at the first that fails.
template <class Holds>
constexpr bool AllReadPositions(Holds&& holds)
{
    for (int i = 0; i < kBandPositions; ++i)
        if (!holds(kFrameOffsets[static_cast<std::size_t>(i)]))
            return false;
    for (const BlockOffset& o : kModuleOffsets)
        if (!holds(o))
            return false;
    return true;
}

// Every dot of a block lies less than this many pixels right of and below its
// origin: the reach of the farthest table position plus a diamond radius, rounded up.
constexpr std::int32_t kBlockExtentPx = 240;
