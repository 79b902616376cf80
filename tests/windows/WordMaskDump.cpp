// Draws the word mask of a canvas of the given size with this build's font
// engine (FreeType on Linux, GDI on Windows) and writes it as a PBM file
// (1 = the word), for the comparison of the two builds' masks:
//   wordmask_dump WIDTH HEIGHT OUTPUT.pbm
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/WordMask.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: wordmask_dump WIDTH HEIGHT OUTPUT.pbm\n");
        return 2;
    }
    const std::int32_t width = std::atoi(argv[1]);
    const std::int32_t height = std::atoi(argv[2]);
    DibBlock canvas = CreateCanvas(width, height);
    RenderState state;
    state.canvas = canvas.data();
    if (canvas.empty() || BuildWordMask(state) != 1) {
        std::fprintf(stderr, "wordmask_dump: no mask for %d x %d\n", width, height);
        return 1;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr)
        return 1;
    std::fprintf(out, "P4\n%d %d\n", width, height);
    // The mask's colour 0 is black; PBM's 1 is.
    std::vector<unsigned char> row(static_cast<std::size_t>(width + 7) / 8);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* bits = DibRowFromTop(state.mask.mask, y);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(~bits[i]);
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
