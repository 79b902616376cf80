#include "tools/imagefile/GreyCut.h"

#include "tools/imagefile/ImageDecoding.h"
#include "tools/imagefile/ToneCurve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using Histogram = std::array<std::uint64_t, 256>;

// The page cut into tiles of kCutTilePx, each with its paper's sample.
struct TileGrid {
    std::int32_t across = 0, down = 0;
    std::vector<std::uint8_t> paper;   // the tile's kPaperQuantile sample
    std::vector<std::uint8_t> dark;    // the tile's (1 - kPaperQuantile) sample
    Histogram page{};                  // every sample of the page

    std::size_t at(std::int32_t tx, std::int32_t ty) const
    {
        return static_cast<std::size_t>(ty) * static_cast<std::size_t>(across) + static_cast<std::size_t>(tx);
    }
};

// The sample below which `share` of the counted samples lie.
template <typename Count>
std::uint8_t Quantile(const Count* counts, std::uint64_t total, double share)
{
    const auto wanted = static_cast<std::uint64_t>(share * static_cast<double>(total));
    std::uint64_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += counts[v];
        if (seen > wanted)
            return static_cast<std::uint8_t>(v);
    }
    return 255;
}

// One pass over the samples: each band of tile rows is counted into a
// histogram per tile, whose quantiles give the tiles' levels.
TileGrid SurveyTiles(const GreyImage& grey)
{
    TileGrid grid;
    grid.across = (grey.widthPx + kCutTilePx - 1) / kCutTilePx;
    grid.down = (grey.heightPx + kCutTilePx - 1) / kCutTilePx;
    grid.paper.resize(static_cast<std::size_t>(grid.across) * static_cast<std::size_t>(grid.down));
    grid.dark.resize(grid.paper.size());
    std::vector<std::uint32_t> band(static_cast<std::size_t>(grid.across) * 256);
    for (std::int32_t ty = 0; ty < grid.down; ++ty) {
        std::fill(band.begin(), band.end(), 0);
        const std::int32_t y0 = ty * kCutTilePx, y1 = std::min(grey.heightPx, y0 + kCutTilePx);
        for (std::int32_t y = y0; y < y1; ++y) {
            const std::uint8_t* row = grey.pixels.data() + static_cast<std::size_t>(y) * grey.widthPx;
            for (std::int32_t x0 = 0, tx = 0; x0 < grey.widthPx; x0 += kCutTilePx, ++tx) {
                std::uint32_t* counts = band.data() + static_cast<std::size_t>(tx) * 256;
                for (std::int32_t x = x0; x < std::min(grey.widthPx, x0 + kCutTilePx); ++x)
                    ++counts[row[x]];
            }
        }
        for (std::int32_t tx = 0; tx < grid.across; ++tx) {
            const std::uint32_t* counts = band.data() + static_cast<std::size_t>(tx) * 256;
            const std::int32_t x0 = tx * kCutTilePx, x1 = std::min(grey.widthPx, x0 + kCutTilePx);
            const auto total = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
            grid.paper[grid.at(tx, ty)] = Quantile(counts, total, kPaperQuantile);
            grid.dark[grid.at(tx, ty)] = Quantile(counts, total, 1 - kPaperQuantile);
            for (int v = 0; v < 256; ++v)
                grid.page[static_cast<std::size_t>(v)] += counts[v];
        }
    }
    return grid;
}

// The page's paper and toner, as reflectances.
struct PageLevels {
    double paper = 1;
    double toner = 0;
    double contrast() const { return paper - toner; }
};

PageLevels MeasurePage(const TileGrid& grid, std::uint64_t pixels)
{
    const Reflectances& light = SrgbReflectances();
    std::vector<std::uint8_t> papers = grid.paper;
    std::nth_element(papers.begin(), papers.begin() + static_cast<std::ptrdiff_t>(papers.size() / 2), papers.end());
    PageLevels levels;
    levels.paper = light[papers[papers.size() / 2]];
    levels.toner = light[Quantile(grid.page.data(), pixels, kTonerQuantile)];
    return levels;
}

// Each tile's paper as a reflectance. A tile shows paper when its paper
// sample is lighter than the page's half-way level, or when it holds a print
// of its own (its light and dark samples apart by a good part of the page's
// contrast: paper in a dim corner); the others take the paper of the nearest
// tile that shows it.
std::vector<double> TilePaper(const TileGrid& grid, const PageLevels& levels)
{
    constexpr double kOwnPrint = 0.3;
    const Reflectances& light = SrgbReflectances();
    const double halfWay = levels.toner + 0.5 * levels.contrast();
    std::vector<double> paper(grid.paper.size(), -1);
    std::deque<std::size_t> reached;
    for (std::size_t t = 0; t < paper.size(); ++t) {
        const double lightest = light[grid.paper[t]];
        if (lightest >= halfWay || lightest - light[grid.dark[t]] >= kOwnPrint * levels.contrast()) {
            paper[t] = lightest;
            reached.push_back(t);
        }
    }
    if (reached.empty())
        std::fill(paper.begin(), paper.end(), levels.paper);
    while (!reached.empty()) {
        const std::size_t t = reached.front();
        reached.pop_front();
        const auto tx = static_cast<std::int32_t>(t % static_cast<std::size_t>(grid.across));
        const auto ty = static_cast<std::int32_t>(t / static_cast<std::size_t>(grid.across));
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const std::int32_t nx = tx + dx, ny = ty + dy;
            if (nx < 0 || ny < 0 || nx >= grid.across || ny >= grid.down || paper[grid.at(nx, ny)] >= 0)
                continue;
            paper[grid.at(nx, ny)] = paper[t];
            reached.push_back(grid.at(nx, ny));
        }
    }
    return paper;
}

// The toner's reflectance under a tile's paper: the page's, dimmed with the paper.
double TileToner(double paper, const PageLevels& levels)
{
    return levels.paper > 0 ? levels.toner * paper / levels.paper : levels.toner;
}

// The first sample that is not toner under the tile's paper: the cut lies
// kCoverageCut of the way up from the tile's toner to the paper.
std::uint8_t TileCut(double paper, const PageLevels& levels)
{
    const Reflectances& light = SrgbReflectances();
    const double toner = TileToner(paper, levels);
    const double cut = toner + kCoverageCut * (paper - toner);
    return static_cast<std::uint8_t>(std::lower_bound(light.begin(), light.end(), static_cast<float>(cut)) -
                                     light.begin());
}

// Sets the page black where each pixel's sample lies below its tile's cut,
// eight pixels a byte (a tile holds whole bytes of the row).
void CutTiles(const GreyImage& grey, const TileGrid& grid, const std::vector<std::uint8_t>& cuts, PatternImage& page)
{
    static_assert(kCutTilePx % 8 == 0, "a tile holds whole bytes of a row");
    for (std::int32_t y = 0; y < grey.heightPx; ++y) {
        const std::uint8_t* row = grey.pixels.data() + static_cast<std::size_t>(y) * grey.widthPx;
        const std::uint8_t* rowCuts = cuts.data() + grid.at(0, y / kCutTilePx);
        std::uint8_t* bits = page.row(y);
        for (std::int32_t x0 = 0; x0 < grey.widthPx; x0 += 8) {
            const std::uint8_t cut = rowCuts[x0 / kCutTilePx];
            std::uint8_t byte = bits[x0 / 8];
            for (std::int32_t x = x0; x < std::min(grey.widthPx, x0 + 8); ++x)
                if (row[x] < cut)
                    byte = static_cast<std::uint8_t>(byte & ~(0x80u >> (x - x0)));
            bits[x0 / 8] = byte;
        }
    }
}

// Each pixel's coverage, 0 to 255, from its tile's paper and toner.
TonerCoverage MeasureCoverage(const GreyImage& grey, const TileGrid& grid, const std::vector<double>& paper,
                              const PageLevels& levels)
{
    const Reflectances& light = SrgbReflectances();
    TonerCoverage coverage;
    coverage.widthPx = grey.widthPx;
    coverage.heightPx = grey.heightPx;
    coverage.shares.resize(grey.pixels.size());
    // Tiles' papers are samples' reflectances: one table for each paper seen.
    std::map<double, std::array<std::uint8_t, 256>> tables;
    for (std::int32_t ty = 0; ty < grid.down; ++ty)
        for (std::int32_t tx = 0; tx < grid.across; ++tx) {
            const double tilePaper = paper[grid.at(tx, ty)];
            auto [found, made] = tables.try_emplace(tilePaper);
            std::array<std::uint8_t, 256>& share = found->second;
            if (made) {
                const double span = std::max(tilePaper - TileToner(tilePaper, levels), 1e-6);
                for (std::size_t v = 0; v < share.size(); ++v)
                    share[v] = static_cast<std::uint8_t>(
                        std::lround(255 * std::clamp((tilePaper - light[v]) / span, 0.0, 1.0)));
            }
            const std::int32_t y1 = std::min(grey.heightPx, (ty + 1) * kCutTilePx);
            const std::int32_t x0 = tx * kCutTilePx, x1 = std::min(grey.widthPx, x0 + kCutTilePx);
            for (std::int32_t y = ty * kCutTilePx; y < y1; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(grey.widthPx);
                for (auto i = row + static_cast<std::size_t>(x0); i < row + static_cast<std::size_t>(x1); ++i)
                    coverage.shares[i] = share[grey.pixels[i]];
            }
        }
    return coverage;
}

} // namespace

GreyImage NewGreyImage(const char* format, std::uint64_t widthPx, std::uint64_t heightPx)
{
    if (widthPx * heightPx > kMaxGreyPixels)
        FailImage(format, "grey image of " + ImageSizeText(widthPx, heightPx) + " pixels is too large (more than " +
                              std::to_string(kMaxGreyPixels) + " pixels)");
    GreyImage grey;
    try {
        grey.pixels.assign(static_cast<std::size_t>(widthPx * heightPx), 255);
    } catch (const std::bad_alloc&) {
        FailImage(format, "not enough memory for a " + ImageSizeText(widthPx, heightPx) + " image");
    }
    grey.widthPx = static_cast<std::int32_t>(widthPx);
    grey.heightPx = static_cast<std::int32_t>(heightPx);
    return grey;
}

PatternImage CutGreyPage(const char* format, const GreyImage& grey, TonerCoverage* coverage)
{
    PatternImage page = NewWhiteImage(format, static_cast<std::uint64_t>(grey.widthPx),
                                      static_cast<std::uint64_t>(grey.heightPx));
    if (coverage != nullptr)
        *coverage = {};
    if (grey.widthPx <= 0 || grey.heightPx <= 0)
        return page;
    const TileGrid grid = SurveyTiles(grey);
    const PageLevels levels =
        MeasurePage(grid, static_cast<std::uint64_t>(grey.widthPx) * static_cast<std::uint64_t>(grey.heightPx));
    std::vector<std::uint8_t> cuts(grid.paper.size(), 128);
    if (levels.contrast() >= kLeastContrast) {
        const std::vector<double> paper = TilePaper(grid, levels);
        for (std::size_t t = 0; t < cuts.size(); ++t)
            cuts[t] = TileCut(paper[t], levels);
        if (coverage != nullptr)
            *coverage = MeasureCoverage(grey, grid, paper, levels);
    }
    CutTiles(grey, grid, cuts, page);
    return page;
}
