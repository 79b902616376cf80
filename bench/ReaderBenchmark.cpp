// Reading an A4 page back: the pattern file read from disk and the tracking
// record recovered, once with the cells known and once trying every
// catalogue pair. The page is generated once, before the timing.
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "platform/text/TextConversion.h"
#include "tools/imagefile/PageImage.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string A4Page()
{
    static const std::string path = [] {
        setenv("KORAL_LIM_TEST", "", 1);
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("limbench-read-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "page.lim").string();
        const Tess::WString wide = Tess::toWide(file);
        GeneratePattern(12, 1, "Benchmark tracking text", wide.c_str(), "SN00012345", "Extra text", 4960, 7016, 0);
        return file;
    }();
    return path;
}

void BM_ReadA4KnownCells(benchmark::State& state)
{
    const std::string page = A4Page();
    const std::vector<CellPair> cells{CatalogueCellPair(12, 1)};
    for (auto _ : state) {
        const TrackingRead read = ReadTracking(ReadPageImage(page), cells);
        if (!read.found)
            state.SkipWithError("no record read");
    }
}
BENCHMARK(BM_ReadA4KnownCells)->Unit(benchmark::kMillisecond);

void BM_ReadA4AnyCells(benchmark::State& state)
{
    const std::string page = A4Page();
    const std::vector<CellPair> cells = AllCatalogueCellPairs();
    for (auto _ : state) {
        const TrackingRead read = ReadTracking(ReadPageImage(page), cells);
        if (!read.found)
            state.SkipWithError("no record read");
    }
}
BENCHMARK(BM_ReadA4AnyCells)->Unit(benchmark::kMillisecond);

} // namespace
