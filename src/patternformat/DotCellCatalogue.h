#pragma once

#include <cstdint>
#include <string_view>

// The two dot-cell strings of one catalogue entry.
struct CataloguePair {
    std::string_view remaining;  // background cell: clusters that survive a copier
    std::string_view vanishing;  // word cell: single pixels that a copier drops
};

constexpr std::int32_t kCatalogueModels = 16;

// The built-in dot cells for a printer model (index 0 to 15) and darkness
// (non-zero: dark pair, zero: light pair). Returns false for any other index.
bool LookupCatalogue(std::int32_t modelIndex, std::int32_t darkPattern, CataloguePair& pair);
