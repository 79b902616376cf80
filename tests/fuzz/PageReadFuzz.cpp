// libFuzzer target for reading the tracking data from a page: the exact
// reader, the scan reader (lattice fit, cell choice, copy or not) and the
// record assembly, with a debug trace kept.
//
// Input: the width and the height (two bytes each, little-endian, taken
// modulo 1024, plus 1), then the rows from the top, (width + 7) / 8 bytes
// each, most significant bit leftmost, 1 = black; missing bytes are white.
// Its seeds are tests/fuzz/corpus/page_read_fuzz: a blank page, a small
// generated page, the same page turned 2 degrees by ImageMagick and its
// simulated photocopy. Run it for longer with
// `bash scripts/fuzz.sh page_read_fuzz SECONDS`.
//
// Any page may hold no record; a crash, a hang or a sanitizer report is a finding.

#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr unsigned kSideMask = 1023;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const auto width = static_cast<std::int32_t>(((data[0] | data[1] << 8) & kSideMask) + 1);
    const auto height = static_cast<std::int32_t>(((data[2] | data[3] << 8) & kSideMask) + 1);
    PatternImage image(width, height);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::size_t at = kHeaderBytes;
    for (std::int32_t y = 0; y < height && at < size; ++y)
        for (std::size_t b = 0; b < rowBytes && at < size; ++b, ++at)
            for (int bit = 0; bit < 8; ++bit) {
                const auto x = static_cast<std::int32_t>(b * 8) + bit;
                if (x < width && (data[at] & (0x80u >> bit)) != 0)
                    image.setBlack(x, y, true);
            }
    static const std::vector<CellPair> candidates = AllCatalogueCellPairs();
    ReadTrace trace;
    const TrackingRead read = ReadTracking(image, candidates, &trace);
    static_cast<void>(read);
    return 0;
}
