#pragma once

#include "tools/limscan/CellPair.h"
#include "tools/limscan/PageLattice.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <vector>

// Which cells a module diamond was drawn with, told by comparing its pixels
// with what each of the two cells would put there.
struct ModuleReading {
    bool word = false;        // drawn with the word cells (else the background cells)
    int backgroundMisses = 0; // pixels that differ from the background cells
    int wordMisses = 0;       // pixels that differ from the word cells
    bool blank = false;       // no black pixel where both cells would put dots: nothing drawn here
};

// Reads module diamonds of one page for one cell pair and page origin. The
// inner diamond, |dx| + |dy| <= 5 (61 pixels), is compared pixel by pixel; on
// the rim, |dx| + |dy| = 6 (24 pixels), which neighbouring modules share and
// may also put dots on, only a dot the cell would put there and the page lacks
// counts. Pixels outside the image count as white. The pixels and each cell's
// dots at every tile phase are held as bit masks, so a reading is a few word
// operations.
class ModuleReader {
public:
    // The image and cells must outlive the reader.
    ModuleReader(const PatternImage& image, const CellPair& cells, PagePhase origin);

    // Reads the module centred at image pixel (x, y). A tie reads as background.
    ModuleReading read(std::int32_t x, std::int32_t y) const;

    const PatternImage& image() const { return image_; }
    PagePhase origin() const { return origin_; }

private:
    // Pixels of one diamond: the inner 61 and the rim's 24.
    struct Diamond {
        std::uint64_t inner = 0;
        std::uint32_t rim = 0;
    };
    // One cell's expected dots around a module centre, by the centre's tile phase.
    struct CellMasks {
        std::int32_t width = 1, height = 1;
        std::vector<Diamond> byPhase;   // width x height diamonds; empty: computed per module
        const CellPattern* cell = nullptr;
    };

    CellMasks makeMasks(const CellPattern& cell) const;
    Diamond expected(const CellMasks& masks, std::int64_t pageX, std::int64_t pageY) const;
    Diamond observed(std::int32_t x, std::int32_t y) const;

    const PatternImage& image_;
    PagePhase origin_;
    CellMasks background_;
    CellMasks word_;
};
