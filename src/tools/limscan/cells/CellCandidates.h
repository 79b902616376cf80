#pragma once

#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/cells/ModuleReader.h"

#include <cstddef>
#include <memory>
#include <vector>

// The cell pairs a page may have been drawn with, and each pair's module
// diamonds (ModuleReader.h), made when a pair is first read with and then
// shared by every way the page is read: its orientations, inks and origins.
// Not for use from several threads at once.
class CellCandidates {
public:
    // The pairs must outlive this object.
    explicit CellCandidates(const std::vector<CellPair>& pairs) : pairs_(pairs), diamonds_(pairs.size()) {}

    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    const CellPair& operator[](std::size_t c) const { return pairs_[c]; }

    // Pair c's diamonds, 0 <= c < size().
    const CellDiamonds& diamonds(std::size_t c) const
    {
        std::unique_ptr<CellDiamonds>& slot = diamonds_[c];
        if (!slot)
            slot = std::make_unique<CellDiamonds>(pairs_[c]);
        return *slot;
    }

private:
    const std::vector<CellPair>& pairs_;
    mutable std::vector<std::unique_ptr<CellDiamonds>> diamonds_;
};
