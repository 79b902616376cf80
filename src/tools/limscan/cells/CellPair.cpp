#include "tools/limscan/cells/CellPair.h"

#include "patternformat/DotCellCatalogue.h"
#include "patternformat/DotCellParser.h"
#include "platform/settings/FileBackingStoreIO.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::int32_t kLargestTile = 4096;

} // namespace

CellPattern::CellPattern(std::string_view dotCellString)
{
    const std::vector<std::int32_t> cells = ParseDotCells(dotCellString);
    // Returning here keeps the default 1 x 1 size and a zero dot count; isDot() then answers false
    // before it touches the empty table. The size limit also bounds the table at 4096 * 4096
    // bytes.
    if (cells.size() < 2 || cells[0] <= 0 || cells[1] <= 0 || cells[0] > kLargestTile || cells[1] > kLargestTile)
        return;
    width_ = cells[0];
    height_ = cells[1];
    table_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    // The numbers after the size are x, y pairs; an odd one left at the end is ignored.
    for (std::size_t i = 2; i + 1 < cells.size(); i += 2) {
        const std::int32_t x = cells[i];
        const std::int32_t y = cells[i + 1];
        // Tested before the range check, which would merely skip a negative end pair and read on.
        if (IsCellListEnd(x, y))
            break;
        if (x < 0 || x >= width_ || y < 0 || y >= height_)
            continue;
        // Row-major: in a 6 x 6 tile, dot (3,0) is entry 3 and dot (0,3) is entry 18.
        std::uint8_t& dot = table_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                   static_cast<std::size_t>(x)];
        // Counts a position only the first time, so a repeated dot leaves dotCount_ equal to the
        // number of set entries.
        dotCount_ += dot == 0;
        dot = 1;
    }
}

CellPair CatalogueCellPair(std::int32_t model, std::int32_t dark)
{
    CataloguePair strings;
    if (!LookupCatalogue(model, dark, strings))
        throw std::out_of_range("model index " + std::to_string(model) + " is not in the catalogue (0 to " +
                                std::to_string(kCatalogueModels - 1) + ")");
    CellPair pair;
    pair.label = "model " + std::to_string(model) + (dark != 0 ? " dark" : " light");
    pair.model = model;
    pair.dark = dark != 0 ? 1 : 0;
    pair.background = CellPattern(strings.remaining);
    pair.word = CellPattern(strings.vanishing);
    return pair;
}

std::vector<CellPair> AllCatalogueCellPairs()
{
    std::vector<CellPair> pairs;
    std::vector<std::pair<std::string_view, std::string_view>> seen;
    for (std::int32_t model = 0; model < kCatalogueModels; ++model) {
        for (std::int32_t dark : {1, 0}) {
            CataloguePair strings;
            LookupCatalogue(model, dark, strings);
            const std::pair<std::string_view, std::string_view> key{strings.remaining, strings.vanishing};
            const auto known = std::find(seen.begin(), seen.end(), key);
            if (known != seen.end()) {
                // A page drawn with these cells may come from either model: the label names both.
                pairs[static_cast<std::size_t>(known - seen.begin())].label +=
                    ", " + CatalogueCellPair(model, dark).label;
                continue;
            }
            seen.push_back(key);
            pairs.push_back(CatalogueCellPair(model, dark));
        }
    }
    return pairs;
}

std::vector<CellPair> PatternListCellPairs(const std::string& path)
{
    auto store = Tess::SettingsStore::make(false);
    Tess::SmartPtr<Tess::Services::FileBackingStoreIO> backing(
        new Tess::Services::FileBackingStoreIO(Tess::Path(path), 0, false));
    std::string problem;
    if (!backing->readInto(*store, &problem))
        throw std::runtime_error("cannot read pattern list file " + path + ": " + problem);
    std::vector<CellPair> pairs;
    for (const auto& [name, section] : store->sections()) {
        for (std::int32_t dark : {1, 0}) {
            CellPair pair;
            pair.label = std::string(name.c_str()) + (dark ? " dark" : " light");
            pair.dark = dark;
            pair.background = CellPattern(
                section.lookup(dark ? "DarkPtRemainingDots" : "LightPtRemainingDots").toNarrow().c_str());
            pair.word =
                CellPattern(section.lookup(dark ? "DarkPtVanishingDots" : "LightPtVanishingDots").toNarrow().c_str());
            // One drawn cell is enough to keep the pair; model stays -1, as these pairs have no
            // catalogue index.
            if (pair.background.hasDots() || pair.word.hasDots())
                pairs.push_back(std::move(pair));
        }
    }
    if (pairs.empty())
        throw std::runtime_error("pattern list file " + path + " holds no dot cells");
    return pairs;
}
