#pragma once

#include "tools/patternfile/PatternFile.h"

#include <complex>
#include <vector>

// The ink of an image summed over cells of 16 x 16 pixels (two bytes of a
// packed row by sixteen rows), the coarse view in which the lattice's
// spatial frequencies are looked for. A cell's sample stands at its centre.
constexpr double kTwoPi = 6.283185307179586;

constexpr int kCellPx = 16;
constexpr double kCellCentre = (kCellPx - 1) / 2.0;

struct InkGrid {
    int width = 0, height = 0;   // cells along x and y; the last of each may be partly outside the image
    std::vector<double> ink;     // black pixels per cell, row by row, the mean taken off
    double mean = 0;             // black pixels per cell over the whole grid
};

InkGrid CountInk(const PatternImage& image);

// exp(-2 pi i k x) at the centres of cells 0 .. n - 1 of one axis, k in
// cycles per image pixel.
std::vector<std::complex<double>> Waves(double k, int n);
