// libFuzzer target for the pattern file reader (tools/patternfile): the
// input is a pattern file, parsed from memory (ParsePatternFile) and read
// from a file (ReadPatternFile).
//
// Any input may be refused with PatternFileError. Checked beyond the
// sanitizers: both readers agree, refusing the same inputs with the same
// message and giving the same image otherwise, and an image holds exactly
// its rows.

#include "tools/patternfile/PatternFile.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Outcome {
    std::optional<PatternImage> image;
    std::string error;
};

template <class Read>
Outcome Attempt(Read read)
{
    Outcome outcome;
    try {
        outcome.image.emplace(read());
    } catch (const PatternFileError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempDir directory;
    const std::string file = directory.file("page.lim");
    WriteFileBytes(file, std::string(reinterpret_cast<const char*>(data), size));

    const Outcome parsed = Attempt([&] { return ParsePatternFile(data, size); });
    const Outcome read = Attempt([&] { return ReadPatternFile(file); });
    if (parsed.image.has_value() != read.image.has_value() || parsed.error != read.error)
        std::abort();
    if (!parsed.image)
        return 0;

    const PatternImage& image = *parsed.image;
    const PatternImage& other = *read.image;
    if (image.widthPx() != other.widthPx() || image.heightPx() != other.heightPx() || image.bits() != other.bits())
        std::abort();
    if (image.rowBytes() != PatternRowBytes(image.widthPx()) ||
        image.bits().size() != image.rowBytes() * static_cast<std::size_t>(image.heightPx()))
        std::abort();
    return 0;
}
