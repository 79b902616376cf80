/*
 * Keys block maps by origin and hands out references into itself, so later shifts show through
 * them.
 */
#include "tools/limscan/lattice/PageWarp.h"

#include "tools/limscan/lattice/BlockLattice.h"

const PageMap& PageWarp::block(PagePoint origin) const
{
    if (blocks_.empty())
        return page_;
    const auto found = blocks_.find(BlockKey(origin));
    return found != blocks_.end() ? found->second : page_;
}

void PageWarp::setBlock(PagePoint origin, const PageMap& map)
{
    // Replaces any map set earlier for this origin.
    blocks_[BlockKey(origin)] = map;
}

void PageWarp::shift(double dx, double dy)
{
    // This also moves every block that has no map of its own.
    page_.shift(dx, dy);
    for (auto& entry : blocks_)
        entry.second.shift(dx, dy);
}
