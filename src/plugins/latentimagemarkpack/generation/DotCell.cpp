#include "plugins/latentimagemarkpack/generation/DotCell.h"

#include "platform/Split.h"
#include "platform/StreamInt.h"

CellList ParseDotCellString(std::string_view text)
{
    CellList cells;
    std::int32_t x = -1;
    std::int32_t y = -1;
    int counted = 0;
    for (const Tess::String& piece : Tess::split(text, ",")) {
        const std::size_t open = piece.find('{');
        const std::size_t close = piece.find('}');
        if (open != Tess::String::npos)
            Tess::readStreamInt(std::string_view(piece).substr(open + 1), x);
        else if (close != Tess::String::npos)
            Tess::readStreamInt(std::string_view(piece).substr(0, close), y);
        else
            continue;
        if (++counted == 2) {
            cells.push_back(x);
            cells.push_back(y);
            counted = 0;
        }
    }
    return cells;
}

const std::int32_t* CellsForRenderer(CellList& cells)
{
    if (cells.empty())
        return nullptr;
    const std::size_t n = cells.size();
    if (cells[n - 2] != -1 || cells[n - 1] != -1) {
        cells.push_back(-1);
        cells.push_back(-1);
    }
    return cells.data();
}
