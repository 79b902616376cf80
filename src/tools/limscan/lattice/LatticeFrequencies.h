#pragma once

#include "tools/limscan/lattice/PageMap.h"
#include "tools/patternfile/PatternFile.h"

#include "tools/limscan/ReadFailure.h"

// A first map from page to image from the ink's two lattice frequencies.
struct FrequencyEstimate {
    bool found = false;
    ReadFailure failure;   // why not ("lattice: ..."), when not found
    PageMap map;           // the page origin put on some block lattice point
    double inkShare = 0;   // black pixels per pixel over the whole image
};

// The blank gutters between blocks repeat every 228 pixels along x + y and
// x - y, which gives the ink two strong spatial frequencies. Both are found
// roughly at any turn of the page (LatticeTurn.h), each then on a finer grid
// a few of the image's frequency steps around it, and refined from how its
// phase drifts over tiles of the image, leaving out tiles that stray (the
// word and damage shift the phase locally). The frequencies move as the
// inverse transpose of the map's linear part moves them, which gives that
// part; their phases against the page's own give the translation, up to a
// lattice step, to within a few pixels. The map's turn lies within 45
// degrees either way: the lattice looks the same a quarter turn round. The
// search is made about the frequencies of a page at `nominalScale` image
// pixels per page pixel (1 at 600 dpi, 0.5 at 300). A blank image, or one
// whose frequencies give a scale more than 10% off the nominal one (not 600
// dpi, or not the resolution looked for), finds nothing.
FrequencyEstimate EstimateFromFrequencies(const PatternImage& image, double nominalScale = 1);
