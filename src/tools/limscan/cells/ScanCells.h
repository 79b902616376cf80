#pragma once

#include "tools/limscan/cells/CellCandidates.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/cells/ModuleReader.h"
#include "tools/limscan/cells/ModuleSource.h"
#include "tools/limscan/lattice/PageMap.h"
#include "tools/limscan/lattice/PageWarp.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <vector>

// How the dots of one module of a scan answer the two cells: the share of
// each cell's dot positions in the module's diamond that are black. A
// background module has its clusters there, a word module its single dots;
// blur and dot gain ink more of the other positions too, but less than the
// cell's own.
struct CellShares {
    double background = 0;   // of the background cells' dots
    double word = 0;         // of the word cells' dots that are not also background dots
    bool judged = false;     // both cells put dots in this diamond
};

CellShares ShareOfCells(const Diamond& seen, const Diamond& background, const Diamond& word);
// The same from how much toner covers each pixel: the mean coverage of each
// cell's dot positions.
CellShares ShareOfCells(const SoftDiamond& seen, const Diamond& background, const Diamond& word);

// The image the scan reader reads modules from: the page cut to one bit a
// pixel and, for a grey page read as the file gave it, how much toner covers
// each pixel (then the shares come from the coverage).
struct ScanImage {
    const PatternImage& bits;
    const TonerCoverage* coverage = nullptr;

    // The shares of the cells' dots in the diamond around page pixel
    // (pageX, pageY) where `map` lays it.
    CellShares shares(const PageMap& map, std::int64_t pageX, std::int64_t pageY, const Diamond& background,
                      const Diamond& word) const;
};

// Below this share of both cells' dots a module of a fully inked page is blank.
constexpr double kBlankShare = 0.15;

// What the module is, from its shares: blank when neither cell's dots are
// there (a copier drops the single dots), less than `blankShare` of either,
// else the cell whose dots are the more complete.
ModuleClass ClassOf(const CellShares& shares, double blankShare = kBlankShare);

// The blank share for a page whose modules gave `shares`. A faint copy (a
// light threshold after a blur, a copier set light) keeps only part of each
// cluster, a pixel or two of three or four, and loses some clusters whole:
// its inked modules hold a third of their cell's dots or less, where an
// original's hold nearly all. How fully the page is inked is told by the
// module at the upper quartile of the judged ones (the more complete of its
// two shares); on a page inked less than kFullInk the blank share shrinks in
// proportion, down to kLeastBlankShare (about one pixel of a module's dots).
constexpr double kFullInk = 0.6;
constexpr double kLeastBlankShare = 0.05;
double BlankShareOf(const std::vector<CellShares>& shares);

// A cell pair and where the cells' tiles lie against the fitted lattice.
struct CellChoice {
    std::size_t pair = 0;        // index into the candidates
    PagePhase shift;             // added to lattice page points to give the page points the cells tile from
    double fit = 0;              // mean |background share - word share| over the sample (1 explains every
                                 // module), less when nearly every module looks like background
};

// A module of the sample: its page point on the lattice, its block's origin
// and its diamond as seen.
struct SampledModule {
    std::int64_t pageX, pageY;
    PagePoint block;
    Diamond seen;
    SoftDiamond soft;   // from the coverage, when the image has one
    bool hasSoft = false;

    CellShares shares(const Diamond& background, const Diamond& word) const
    {
        return hasSoft ? ShareOfCells(soft, background, word) : ShareOfCells(seen, background, word);
    }
};

// Every pair and shift, best explaining the sampled modules first.
std::vector<CellChoice> RankCells(const std::vector<SampledModule>& sample, const CellCandidates& candidates);

// A choice must explain the modules at least this well to be read with.
constexpr double kLeastCellFit = 0.1;

// Moves the warp by the translation, in steps of `step` pixels up to `steps`
// steps either way, at which the chosen cells explain the sampled modules
// best; the lattice fit leaves the map a pixel or so off where the cells' dots
// lie unevenly about the module centres. Returns the fit at the new place.
double SettleOnCells(const ScanImage& image, const std::vector<SampledModule>& sample, const CellDiamonds& cells,
                     PagePhase shift, double step, int steps, PageWarp& warp);
