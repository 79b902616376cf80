#pragma once

#include "patternformat/PageGeometry.h"
#include "tools/limscan/lattice/PageMap.h"

#include <cstdint>
#include <unordered_map>

// Where every block of a page lies in an image: one map for the whole page
// (affine on a scanner's glass, projective in a photograph) and, on a page
// that does not lie flat (folded, curled), a map of its own for each block
// whose neighbourhood was measured, an affine one that takes up what the
// page's map leaves there. Blocks are named by their origin on the page.
class PageWarp {
public:
    PageWarp() = default;
    explicit PageWarp(const PageMap& page) : page_(page) {}

    const PageMap& page() const { return page_; }
    // The block's own map, or the page's when it has none.
    const PageMap& block(PagePoint origin) const;
    void setBlock(PagePoint origin, const PageMap& map);
    bool perBlock() const { return !blocks_.empty(); }

    // Every map followed by a move of (dx, dy) image pixels.
    void shift(double dx, double dy);

private:
    PageMap page_;
    std::unordered_map<std::int64_t, PageMap> blocks_;
};
