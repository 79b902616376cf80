#pragma once

#include "tools/imagefile/GreyImage.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/cells/ModuleSource.h"
#include "tools/limscan/lattice/PageLattice.h"
#include "tools/limscan/lattice/PageMap.h"
#include "tools/patternfile/PatternFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels of one module diamond: the inner 61 (|dx| + |dy| <= 5) and the
// rim's 24 (|dx| + |dy| = 6), one bit each.
struct Diamond {
    std::uint64_t inner = 0;
    std::uint32_t rim = 0;
};

// The pixels of the module diamond around page pixel (pageX, pageY) of a page
// that `map` lays into the image, each taken from the image pixel nearest to
// where the map puts it; pixels outside the image are white.
Diamond MappedDiamond(const PatternImage& image, const PageMap& map, std::int64_t pageX, std::int64_t pageY);

constexpr std::size_t kDiamondInnerPixels = 2 * (kDiamondRadius - 1) * kDiamondRadius + 1;
constexpr std::size_t kDiamondRimPixels = 4 * kDiamondRadius;

// How much toner covers each pixel of a module diamond, 0 to 1, in the order
// of a Diamond's bits: the inner pixels, then the rim.
struct SoftDiamond {
    std::array<float, kDiamondInnerPixels> inner{};
    std::array<float, kDiamondRimPixels> rim{};
};

// The diamond around page pixel (pageX, pageY) as MappedDiamond lays it into
// the image, each pixel's coverage taken between the four image pixels about
// where the map puts it (bilinear, so that a dot that falls across pixels
// counts whole); none outside the image.
SoftDiamond MappedCoverage(const TonerCoverage& coverage, const PageMap& map, std::int64_t pageX,
                           std::int64_t pageY);

// The coverage of the pixels set in `mask`, summed.
double CoverageOver(const SoftDiamond& seen, const Diamond& mask);

// The sum of MappedCoverage's values over the pixels set in `mask` alone.
double MappedCoverageSum(const TonerCoverage& coverage, const PageMap& map, std::int64_t pageX, std::int64_t pageY,
                         const Diamond& mask);

// What the two cells of a pair put into a module diamond, at every tile phase:
// made once per pair, then shared by every reading of a page with that pair.
class CellDiamonds {
public:
    // The cells must outlive this object.
    explicit CellDiamonds(const CellPair& cells);

    // The dots of the background or word cells in the diamond centred at page
    // pixel (pageX, pageY), relative to the page origin.
    Diamond background(std::int64_t pageX, std::int64_t pageY) const { return expected(background_, pageX, pageY); }
    Diamond word(std::int64_t pageX, std::int64_t pageY) const { return expected(word_, pageX, pageY); }

private:
    struct CellMasks {
        std::int32_t width = 1, height = 1;
        std::vector<Diamond> byPhase;   // width x height diamonds; empty: computed per module
        const CellPattern* cell = nullptr;
    };

    static CellMasks makeMasks(const CellPattern& cell);
    static Diamond expected(const CellMasks& masks, std::int64_t pageX, std::int64_t pageY);

    CellMasks background_;
    CellMasks word_;
};

// Reads module diamonds of one page for one cell pair and page origin. The
// inner diamond is compared pixel by pixel; on the rim, which neighbouring
// modules share and may also put dots on, only a dot the cell would put there
// and the page lacks counts. Pixels outside the image count as white. All of
// it works on bit masks, so a reading is a few word operations. A module is
// blank when no black pixel lies where both cells would put dots. Blocks are
// named by their origin in the image.
class ModuleReader : public ModuleSource {
public:
    // The image and the cell diamonds must outlive the reader.
    ModuleReader(const PatternImage& image, const CellDiamonds& cells, PagePhase origin)
        : image_(image), cells_(cells), origin_(origin)
    {
    }

    // Reads the module centred at image pixel (x, y). A tie reads as background.
    ModuleReading read(std::int32_t x, std::int32_t y) const;

    bool blockInImage(std::int32_t ox, std::int32_t oy) const override;
    ModuleReading read(std::int32_t ox, std::int32_t oy, BlockOffset o) const override;
    void imagePosition(std::int32_t ox, std::int32_t oy, BlockOffset o, float& x, float& y) const override;

    const PatternImage& image() const { return image_; }
    PagePhase origin() const { return origin_; }

private:
    Diamond observed(std::int32_t x, std::int32_t y) const;

    const PatternImage& image_;
    const CellDiamonds& cells_;
    PagePhase origin_;
};
