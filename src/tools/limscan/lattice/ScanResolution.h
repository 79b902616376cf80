#pragma once

#include "tools/patternfile/PatternFile.h"

#include "tools/limscan/ReadFailure.h"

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
    ReadFailure failure;   // why not ("lattice: ..."), when not found
    double dpi = 0;        // image pixels per inch of the page, the mean over the two diagonals
};

// The blank gutters between blocks repeat every 228 page pixels along x + y
// and along x - y, every 228 d / 600 image pixels in a scan at d dpi (114 at
// 300 dpi, 456 at 1200). The ink, counted over 16-pixel cells (InkGrid.h)
// and tapered at the image's edges, is searched along each diagonal (turned
// up to about 3.5 degrees) for the repeats of 200 to 1200 dpi. The gutters'
// harmonics lie in that range too (at 1200 dpi the second stands where 600
// dpi would, the fourth where 300 dpi would), but are weaker than the
// lattice's own repeat: the strongest repeat on which the two diagonals
// agree, square to each other, is taken, and it must stand far above the
// typical amplitude of the frequencies searched. The scale it gives is then
// refined as the lattice fit's first step refines it (LatticeFrequencies.h).
// A page turned further than that finds no repeat, or one the refinement does
// not confirm, or one at no scanner's resolution, or one that the whole ring
// of frequencies about it (LatticeTurn.h) does not show as a lattice's own
// repeat: the rings are then searched at resolution after resolution, the
// lattice's harmonics told from its own repeat by their ratios, and what
// stands out there is taken. A blank image, dots at random, or a repeat
// outside the range finds nothing; nor does one that the image spans fewer
// than six times each way (too few blocks to carry a record). Takes about
// 0.1 s on an A4 page at 1200 dpi, a few milliseconds at 300 dpi.
ScanResolution EstimateResolution(const PatternImage& image);

// The resolution a file states for the image, when it lies from 200 to 1200
// dpi, the ring of frequencies about it shows the lattice's own repeat there
// standing out as the rings' search asks (no harmonic of a coarser one), and
// the lattice fit finds the lattice at it (LatticeFrequencies.h); refined as
// EstimateResolution refines its own. Not found otherwise: a phone's
// photograph states 72 dpi, and files made from others may keep a resolution
// that is no longer theirs.
ScanResolution ConfirmResolution(const PatternImage& image, double statedDpi);
