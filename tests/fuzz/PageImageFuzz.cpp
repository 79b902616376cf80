// libFuzzer target for the page image reader (pattern file, PNG, PBM, PGM).
//
// Build (clang only) in a build directory of its own, write the seed corpus,
// then run, e.g. for five minutes:
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLIM_FUZZ=ON
//   cmake --build build-fuzz --target page_image_fuzz page_image_seeds
//   mkdir fuzz-corpus && build-fuzz/bin/page_image_seeds fuzz-corpus
//   build-fuzz/bin/page_image_fuzz -max_total_time=300 -timeout=10 -max_len=4096 -dict=tests/fuzz/page_image.dict fuzz-corpus
//
// Any input may be refused with PatternFileError; another exception, a crash
// or a sanitizer report is a finding. libFuzzer writes the input that caused
// it as crash-<hash>; replay it with `build-fuzz/bin/page_image_fuzz crash-<hash>`.
// The target is built with FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION, under
// which the PNG reader ignores chunk CRCs and zlib checksums so that mutated
// data reaches the decoder.

#include "tools/limscan/PageImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const PatternImage image = ParsePageImage(data, size);
        // Touch every pixel so that a short buffer shows up under the sanitizers.
        unsigned black = 0;
        for (std::int32_t y = 0; y < image.heightPx(); ++y)
            for (std::int32_t x = 0; x < image.widthPx(); ++x)
                black += image.isBlack(x, y) ? 1u : 0u;
        static_cast<void>(black);
    } catch (const PatternFileError&) {
    }
    return 0;
}
