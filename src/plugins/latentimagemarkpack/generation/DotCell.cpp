/*
 * Copies parsed dot cells onto the framework heap and lends a list's storage to the renderer,
 * closed by its end pair.
 */
#include "plugins/latentimagemarkpack/generation/DotCell.h"

#include <vector>

CellList ParseDotCellString(std::string_view text)
{
    const std::vector<std::int32_t> cells = ParseDotCells(text);
    return CellList(cells.begin(), cells.end());
}

const std::int32_t* CellsForRenderer(CellList& cells)
{
    if (cells.empty())
        return nullptr;
    const std::size_t n = cells.size();
    if (!IsCellListEnd(cells[n - 2], cells[n - 1])) {
        cells.push_back(kCellListEnd);
        cells.push_back(kCellListEnd);
    }
    // The pointer lasts only as long as the list lives and is not resized.
    return cells.data();
}
