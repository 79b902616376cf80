#pragma once

#include "tools/patternfile/PatternFile.h"

#include <string>

// The resolutions a scan is read at, pixels per inch of the page.
constexpr double kLeastScanDpi = 200;
constexpr double kMostScanDpi = 1200;

// The resolutions scanners scan at, dots per inch. A page whose lattice lies
// within kScannerSlack (a share) of one of them is taken for a scan at it:
// printed or copied a few percent shrunk or enlarged, or its lattice's
// repeat not told more closely.
constexpr double kScannerDpis[] = {200, 240, 300, 400, 600, 800, 1200};
constexpr double kScannerSlack = 0.06;

// The scanner resolution `dpi` is taken for, or `dpi` itself when it is near none.
double NearestScannerDpi(double dpi);

// The resolution of a scan as its block lattice shows it.
struct ScanResolution {
    bool found = false;
    std::string failure;   // why not ("lattice: ..."), when not found
    double dpi = 0;        // image pixels per inch of the page, the mean over the two diagonals
};

// The blank gutters between blocks repeat every 228 page pixels along x + y
// and along x - y, every 228 d / 600 image pixels in a scan at d dpi (114 at
// 300 dpi, 456 at 1200). Along each diagonal (turned up to about 3.5 degrees)
// the ink's spectrum, counted over 16-pixel cells (InkGrid.h), is searched
// for the repeats of 200 to 1200 dpi. The gutters' harmonics lie in that
// range too (at 1200 dpi the second stands where 600 dpi would), and are
// often the stronger, so the longest repeat nearly as strong as the strongest
// is the lattice's own; it must stand far above the spectrum's typical level,
// and the two diagonals must agree on it and stand square to each other. The
// scale it gives is then refined as the lattice fit's first step refines it
// (LatticeFrequencies.h). A blank image, dots at random, or a repeat outside
// the range finds nothing.
// Costs about as much as the first step of the lattice fit at 600 dpi
// (LatticeFrequencies.h) on an image of the same size.
ScanResolution EstimateResolution(const PatternImage& image);
