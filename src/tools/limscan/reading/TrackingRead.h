#pragma once

#include "tools/limscan/ReadFailure.h"
#include "tools/limscan/blocks/PayloadAssembly.h"
#include "tools/limscan/lattice/PageLattice.h"
#include "tools/limscan/reading/InkChange.h"
#include "tools/limscan/reading/PageOrientation.h"

#include <string>
#include <vector>

// Everything a read of one page gives.
struct TrackingRead {
    bool found = false;          // a complete record was recovered
    ReadFailure failure;         // why not, when not found: its kind and text
    TrackingFields fields;
    std::string cells;           // label of the cell pair used, or how the dots were told apart
    PagePhase origin;            // where the page origin (or a block lattice point) was found in the image
    // How the page lay: its quarter turns and mirror. rotationDegrees is the
    // whole turn, clockwise, the quarter turns included, (-180, 180].
    PageOrientation orientation;
    double rotationDegrees = 0;  // the page's turn in the image, clockwise
    double scaleX = 1;           // image pixels per page pixel along the page's axes
    double scaleY = 1;
    // Pixels per inch of the page in the image: 600 for a page read as it
    // stands; a scan at another resolution is resampled to 600 dpi and read
    // so, and gets 600 times the mean of its two scales, rounded. Origin,
    // turn and scale stay those of the image as given.
    int dpi = kPageDpi;
    InkChange ink = InkChange::None;  // how the page's ink was changed before it read (InkChange.h)
    bool copy = false;           // read as a photocopy: blank modules count as word modules
    int blocksRead = 0;          // blocks lying wholly in the image
    int mapsDecoded = 0;         // blocks whose group map decoded as a data block
    int dataBlocks = 0;          // data blocks whose symbols were used (check byte confirmed)
    int codewordsCorrected = 0;  // in those blocks: codewords that needed correction
    int codewordsFailed = 0;     // in those blocks: codewords beyond correction
    std::vector<int> agreeing;   // per stream symbol: copies agreeing with the chosen value
    std::vector<int> disagreeing;
    // Whether some reading of the blocks this read tried (a cell pair, a
    // place, copy or not) gave group maps beyond chance (MapsBeyondChance):
    // the page lay as it was read.
    bool mapsBeyondChance = false;
};

// A page read the wrong way round, with the wrong cells or at the wrong
// place gives group maps by chance only, for one block in 12 to 25; at least
// one in kChanceMapShare is beyond chance.
constexpr int kChanceMapShare = 10;

// Whether the blocks read gave group maps for at least one in kChanceMapShare.
inline bool MapsBeyondChance(int mapsDecoded, int blocksRead)
{
    return blocksRead > 0 && mapsDecoded * kChanceMapShare >= blocksRead;
}
