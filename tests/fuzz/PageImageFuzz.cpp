// libFuzzer target for the page image reader (pattern file, PNG, PBM, PGM).
//
// Its seeds are tests/fuzz/corpus/page_image_fuzz: what page_image_seeds
// writes (one small image of each input format and colour type) and inputs
// found by fuzzing that reach further.
// Run it for longer with `bash scripts/fuzz.sh page_image_fuzz SECONDS`.
//
// Any input may be refused with PatternFileError; another exception, a crash
// or a sanitizer report is a finding. The target compiles its own copy of the
// reader with FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION, under which the PNG
// reader ignores chunk CRCs and zlib checksums so that mutated data reaches
// the decoder.

#include "tools/imagefile/PageImage.h"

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
