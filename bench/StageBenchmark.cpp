// The stages of one A4 portrait render (4960 x 7016 at 600 dpi), each timed on
// its own: canvas, word mask, layout (model 12, dark catalogue cells),
// tracking payload and pattern file write. Reading a page back is timed by
// reader_benchmark (ReaderBenchmark.cpp); the whole generation by
// render_benchmark.
#include "patternformat/DotCellCatalogue.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"
#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/TrackingData.h"
#include "plugins/latentimagemarkpack/renderer/TrackingPayload.h"
#include "plugins/latentimagemarkpack/renderer/WordMask.h"
#include "platform/text/TextConversion.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr std::int32_t kA4WidthPx = 4960;
constexpr std::int32_t kA4HeightPx = 7016;
constexpr std::int32_t kModel = 12;
constexpr std::int32_t kDark = 1;

// A fresh render state for `canvas` with a fixed tracking record (no date,
// time or adapter address, as under KORAL_LIM_TEST).
std::unique_ptr<RenderState> MakeState(DibBlock& canvas)
{
    auto state = std::make_unique<RenderState>();
    state->canvas = canvas.data();
    state->canvasBitCount = DibBitCount(canvas.data());
    CopyIntoSlot(state->record, TrackingRecord::kUserOffset, "bench", 20);
    CopyCallTexts(state->record, "Benchmark tracking text", "SN00012345", "Extra text");
    return state;
}

// The catalogue cells of the benchmarked model and darkness, as the renderer takes them.
struct Cells {
    CellList background;
    CellList word;

    Cells()
    {
        CataloguePair pair{};
        if (!LookupCatalogue(kModel, kDark, pair))
            return;
        background = ParseDotCellString(pair.remaining);
        word = ParseDotCellString(pair.vanishing);
    }
};

// One A4 page prepared once and shared: a white canvas, its state with the
// word mask attached, the cells, and a copy of the canvas laid out.
struct A4Page {
    DibBlock blank = CreateCanvas(kA4WidthPx, kA4HeightPx);
    std::unique_ptr<RenderState> state = MakeState(blank);
    Cells cells;
    DibBlock laidOut;
    bool ready = false;

    A4Page()
    {
        if (blank.empty() || BuildWordMask(*state) != 1)
            return;
        laidOut = blank;
        state->canvas = laidOut.data();
        const int laid = LayoutPattern(*state, CellsForRenderer(cells.background), CellsForRenderer(cells.word));
        state->canvas = blank.data();
        ready = laid > 0;
    }
};

A4Page& Page()
{
    static A4Page page;
    return page;
}

void BM_CreateCanvasA4(benchmark::State& state)
{
    for (auto _ : state) {
        DibBlock canvas = CreateCanvas(kA4WidthPx, kA4HeightPx);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_CreateCanvasA4)->Unit(benchmark::kMillisecond);

void BM_WordMaskA4(benchmark::State& state)
{
    DibBlock canvas = CreateCanvas(kA4WidthPx, kA4HeightPx);
    const auto render = MakeState(canvas);
    for (auto _ : state) {
        if (BuildWordMask(*render) != 1) {
            state.SkipWithError("word mask not built (no font?)");
            break;
        }
        benchmark::DoNotOptimize(render->maskBlock.data());
    }
}
BENCHMARK(BM_WordMaskA4)->Unit(benchmark::kMillisecond);

// The layout draws into its canvas, so every iteration starts from a white
// copy made while the timer is paused.
void BM_LayoutA4(benchmark::State& state)
{
    A4Page& page = Page();
    if (!page.ready) {
        state.SkipWithError("A4 page not prepared");
        return;
    }
    DibBlock canvas = page.blank;
    RenderState& render = *page.state;
    const std::int32_t* background = CellsForRenderer(page.cells.background);
    const std::int32_t* word = CellsForRenderer(page.cells.word);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(canvas.data(), page.blank.data(), canvas.size());
        render.canvas = canvas.data();
        state.ResumeTiming();
        if (LayoutPattern(render, background, word) <= 0) {
            state.SkipWithError("layout failed");
            break;
        }
    }
    render.canvas = page.blank.data();
}
BENCHMARK(BM_LayoutA4)->Unit(benchmark::kMillisecond);

void BM_PayloadA4(benchmark::State& state)
{
    DibBlock canvas = CreateCanvas(kA4WidthPx, kA4HeightPx);
    const auto render = MakeState(canvas);
    std::array<std::uint8_t, kSymbolStreamSize> symbols{};
    for (auto _ : state) {
        int count = 0;
        if (BuildPayload(*render, kPayloadCapacityBits, kPayloadHeaderValue, symbols.data(), symbols.size(),
                         count) != 1) {
            state.SkipWithError("payload not built");
            break;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PayloadA4)->Unit(benchmark::kMicrosecond);

// Writing the laid-out A4 page into a temporary directory; each write replaces
// the previous file. Bytes processed: the file size, 20 + S.
void BM_WriteFileA4(benchmark::State& state)
{
    A4Page& page = Page();
    if (!page.ready) {
        state.SkipWithError("A4 page not prepared");
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("limbench-stage-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const Tess::WString path = Tess::toWide((dir / "page.lim").string());
    for (auto _ : state) {
        if (WriteCanvasFile(page.laidOut.data(), path.c_str()) != 1) {
            state.SkipWithError("pattern file not written");
            break;
        }
    }
    const auto fileBytes = static_cast<std::int64_t>(20 + DibRowStride(kA4WidthPx, 1) * kA4HeightPx);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fileBytes);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteFileA4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
