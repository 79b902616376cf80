// Whole-page rendering: generation of an A4 portrait page (4960 x 7016 at
// 600 dpi) with the built-in cells, written to a temporary directory.
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "platform/text/TextConversion.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void BM_GenerateA4(benchmark::State& state)
{
    setenv("KORAL_LIM_TEST", "", 1);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("limbench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const Tess::WString output = Tess::toWide((dir / "page.lim").string());
    for (auto _ : state)
        GeneratePattern(12, 1, "Benchmark tracking text", output.c_str(), "SN00012345", "Extra text", 4960, 7016, 0);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GenerateA4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
