// libFuzzer target for dot-cell strings: ParseDotCells of the pattern format
// and the generation's CellList forms of it.
//
// The input is the text of one dot-cell string, e.g. "{6,6},{3,0},{-1,-1}".
// Checked beyond the sanitizers: the parse gives whole (x, y) pairs, the
// CellList holds the same integers, and the list the renderer takes ends
// with the closing pair (-1,-1).

#include "patternformat/DotCellParser.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::int32_t> cells = ParseDotCells(text);
    if (cells.size() % 2 != 0)
        std::abort();

    CellList list = ParseDotCellString(text);
    if (!std::equal(cells.begin(), cells.end(), list.begin(), list.end()))
        std::abort();
    const std::int32_t* forRenderer = CellsForRenderer(list);
    if (cells.empty()) {
        if (forRenderer != nullptr)
            std::abort();
        return 0;
    }
    const std::size_t n = list.size();
    if (forRenderer != list.data() || n < cells.size() || n % 2 != 0 || !IsCellListEnd(list[n - 2], list[n - 1]))
        std::abort();
    return 0;
}
