#pragma once

#include "patternformat/BlockGeometry.h"
#include "tools/limscan/lattice/BlockFix.h"
#include "tools/limscan/lattice/PageMap.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <vector>

// The search for each block's module centres, image pixels (|dx| + |dy| <
// span): over a whole module diamond when the map may be a few pixels off,
// near it once it is within a pixel or two.
constexpr int kFirstSpan = kDiamondRadius + 1;
constexpr int kLaterSpan = 3;

// Where one block lies, as `map` (within `span` of right) and its ink show
// it: the shift that gathers the most ink at its module centres, then the
// centroid of the ink around them; with `chooseModule`, also which
// neighbouring module positions are its own (the module lattice step, or the
// half step across, that leaves its `gutters` (GutterOffsets()) blankest).
// False when the ink does not tell.
bool FixBlock(const PatternImage& image, const PageMap& map, PagePoint block, int span, bool chooseModule,
              const std::vector<BlockOffset>& gutters, BlockFix& fix);

// Refines a map that is within a few pixels of right, block by block. Blocks
// spread over the image are fixed (FixBlock), choosing their module positions
// in the first round; a weighted least-squares fit of the six parameters to
// the blocks' centres gives the new map. A second round searches closer to
// it. The map stays as it was when too few blocks tell. Returns the second
// round's fixes.
std::vector<BlockFix> RefineFromBlocks(const PatternImage& image, PageMap& map);

// The same on the `count` blocks whose centres lie nearest page point
// (pageX, pageY): an affine map of that region of the page.
std::vector<BlockFix> RefineNear(const PatternImage& image, PageMap& map, double pageX, double pageY,
                                 std::size_t count);
