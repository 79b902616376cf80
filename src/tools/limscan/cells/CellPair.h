#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One dot cell as the reader sees it: a w x h tile, repeated over the page from
// its top-left corner, with a lookup of its dot positions.
class CellPattern {
public:
    CellPattern() = default;
    // From a dot-cell string such as "{6,6},{3,0},{0,3},{-1,-1}". A string that
    // gives no usable tile (empty, width or height not positive, or a tile
    // over 4096 x 4096) makes a cell without dots.
    explicit CellPattern(std::string_view dotCellString);

    bool hasDots() const { return dotCount_ > 0; }
    // Whether page pixel (x, y) is a dot of the cell; any x and y.
    bool isDot(std::int64_t x, std::int64_t y) const
    {
        if (dotCount_ == 0)
            return false;
        const auto tx = static_cast<std::size_t>(((x % width_) + width_) % width_);
        const auto ty = static_cast<std::size_t>(((y % height_) + height_) % height_);
        return table_[ty * static_cast<std::size_t>(width_) + tx] != 0;
    }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    std::int32_t width_ = 1;
    std::int32_t height_ = 1;
    int dotCount_ = 0;
    std::vector<std::uint8_t> table_;
};

// The two cells of a page: background (remaining) and word (vanishing).
struct CellPair {
    std::string label;       // where the pair comes from, e.g. "model 12 dark"
    std::int32_t model = -1; // catalogue model index, or -1
    std::int32_t dark = -1;  // 1 dark, 0 light, or -1
    CellPattern background;
    CellPattern word;
};

// The catalogue pair (patternformat/DotCellCatalogue.h) of one model
// (0 .. 15) and darkness; throws std::out_of_range for another model index.
CellPair CatalogueCellPair(std::int32_t model, std::int32_t dark);

// Every distinct pair of the catalogue: pairs with the same two strings are
// listed once, under the first model that has them, labelled with every
// model that has them ("model 11 dark, model 12 dark").
std::vector<CellPair> AllCatalogueCellPairs();

// Every section of a pattern list file ("Qvxlim.xml"), dark and light. Throws
// std::runtime_error with a one-line message when the file cannot be read.
std::vector<CellPair> PatternListCellPairs(const std::string& path);
