#pragma once

#include "tools/limscan/cells/CellCandidates.h"
#include "tools/limscan/cells/ModuleSource.h"
#include "tools/limscan/reading/TrackingRead.h"
#include "tools/patternfile/PatternFile.h"

#include <vector>

// Reads a page from a 600-dpi scan or a photocopy: the block lattice is
// fitted as a map from page to image (LatticeFit.h), the cell pair among
// `candidates` and the tiles' place that best explain the modules are chosen,
// each module is told by which cell's dots its diamond holds the more
// completely (ScanCells.h), and the blocks are decoded as on an original. A
// page whose single dots are gone (a copy) reads its blank modules as word
// modules; when a page does not read one way it is read the other. A failure
// carries its kind (ReadFailure.h) and a text naming the stage that failed:
// "lattice: ...", "cells: ...", "maps: ...", or the payload's own (e.g.
// "stream symbol N was not read from any block").
// `coverage`, when given, is how much toner covers each pixel of the image
// (GreyCut.h), the same size: the modules are then told from it, each of the
// cells' dot positions by the coverage between the four pixels about where
// the lattice puts it, so that a dot the scanner's pixels split reads whole
// (on the cut image such a dot, or a cluster a cross of five pixels, fits no
// cell well, and half the places a sheet lies on the glass read as a copy).
TrackingRead ReadScan(const PatternImage& image, const CellCandidates& candidates, ReadTrace* trace,
                      const TonerCoverage* coverage = nullptr);
