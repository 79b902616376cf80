#pragma once

#include "tools/patternfile/PatternFile.h"

#include <array>
#include <cstdint>
#include <vector>

// Where the page's origin (its top-left pixel as rendered) lies in the image.
struct PagePhase {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Tile period over which black pixels are counted by position: every
// catalogue cell's width and height divide it.
constexpr int kTilePeriod = 24;

// What one pass over the black pixels of an image tells.
struct PageSurvey {
    long long blackPixels = 0;   // black pixels counted (on the rows sampled)
    // Rough page origins from the blank gutters between blocks, within a few
    // pixels; the block lattice repeats every (228, 0) and (114, 114) pixels,
    // so each stands for all origins those steps away.
    std::vector<PagePhase> roughOrigins;
    // Black pixels by (x mod 24, y mod 24) of the image: the dot cells, which
    // tile from the page origin, show here at their phase.
    std::array<long long, kTilePeriod * kTilePeriod> tileCounts{};
    // Ink in the gutters at the rough origins, as a share of their fair share
    // (the worse of the two diagonals): near 0 when the page lies on the
    // image's pixel grid, near 1 when it is turned or stretched.
    double gutterInk = 1;
};

// Counts the image's black pixels (on every fifth row) along both 45-degree
// directions, modulo the lattice period, and matches the counts against the
// module rows and columns of a block to find the gutters.
PageSurvey SurveyPage(const PatternImage& image);
