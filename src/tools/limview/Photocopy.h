#pragma once

#include "tools/patternfile/PatternFile.h"

// The page as a photocopier reproduces it: every black pixel without a black
// edge neighbour (left, right, above or below; diagonals do not count) is
// dropped to white, and every pixel of a cluster of two or more edge-adjacent
// black pixels is kept. Pixels outside the image count as white. The bits of
// each row's last byte beyond the width come out white (1) whatever the input
// held there. Works on 64-pixel words; linear in the page size.
PatternImage SimulatePhotocopy(const PatternImage& page);
