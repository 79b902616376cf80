#pragma once

#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "platform/io/Path.h"

#include <cstdint>
#include <string>
#include <string_view>

// The pattern list file that may lie beside a pattern file: a settings-store
// document with one section per model identifier, each holding the keys
// "DarkPtRemainingDots", "DarkPtVanishingDots", "LightPtRemainingDots" and
// "LightPtVanishingDots" (dot-cell strings).
constexpr char kPatternListFileName[] = "Qvxlim.xml";

// The two cell lists of one model and darkness.
struct PatternCells {
    CellList remaining;   // background cells
    CellList vanishing;   // word cells
};

// Reads the section `modelIdentifier` of the pattern list file at `path` and
// parses the two keys of the darkness (non-zero `darkPattern`: the Dark keys)
// into `cells`. A missing section, key or value gives empty lists. Returns
// false, with `problem` telling why, when the file is not a regular file,
// cannot be read or is not a settings-store document: a page drawn without
// its cells would carry no protection. The file is only read, never written.
bool LookupPatternList(const Tess::Path& path, std::string_view modelIdentifier, std::int32_t darkPattern,
                       PatternCells& cells, std::string& problem);
