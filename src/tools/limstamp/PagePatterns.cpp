#include "tools/limstamp/PagePatterns.h"

#include "patternformat/PatternFileFormat.h"
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/TrackingData.h"
#include "platform/io/FileRead.h"
#include "platform/text/TextConversion.h"
#include "tools/limstamp/StampError.h"

#include <limits>
#include <zlib.h>

namespace {

// A pattern list document is a small settings file.
constexpr std::size_t kPatternListLimit = 16u << 20;

// Flate level of the images. An A4 pattern (4.35 MB, model 12 dark cells)
// takes 27 ms at level 2 and becomes 515 KB; zlib's default level 6 makes
// 362 KB of it but takes 106 ms, four times the whole generation.
constexpr int kImageCompression = 2;

// The pattern list must be a file we can read; its own reading tells the rest.
void CheckPatternListReadable(const std::string& path)
{
    const Tess::Platform::FileContents list = Tess::Platform::readRegularFile(path.c_str(), kPatternListLimit);
    if (!list.wasRead())
        throw StampError("cannot read the pattern list " + path + ": " + list.error);
}

std::string GenerationReason(const char* fallback)
{
    const std::string reason = GenerationFailure();
    return reason.empty() ? fallback : reason;
}

// Flate-compresses `size` bytes at `bytes` into `sink`, a piece at a time;
// `last` ends the stream.
void DeflateInto(z_stream& stream, const std::uint8_t* bytes, std::size_t size, bool last,
                 const PagePatterns::Sink& sink)
{
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(size);
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
        unsigned char piece[1 << 16];
        stream.next_out = piece;
        stream.avail_out = sizeof piece;
        const int status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR)
            throw StampError("the pattern image could not be compressed");
        if (stream.avail_out != sizeof piece)
            sink(piece, sizeof piece - stream.avail_out);
        if (last ? status == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out != 0)
            return;
    }
}

// The canvas's rows from the top of the image down, without their padding
// (the rows of a pattern file), Flate-compressed as they are read.
void DeflateCanvasRows(const DibBlock& canvas, const PagePatterns::Sink& sink)
{
    const std::int32_t height = DibHeight(canvas.data());
    const std::size_t rowBytes = PatternFileRowBytes(DibWidth(canvas.data()));
    if (rowBytes > std::numeric_limits<uInt>::max())
        throw StampError("the pattern image is too wide to compress");

    z_stream stream{};
    if (deflateInit(&stream, kImageCompression) != Z_OK)
        throw StampError("the pattern image could not be compressed");
    try {
        for (std::int32_t i = 0; i < height; ++i)
            DeflateInto(stream, DibRowFromTop(canvas.data(), i), rowBytes, i + 1 == height, sink);
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
}

} // namespace

PagePatterns::PagePatterns(const StampSettings& settings)
{
    TrackingSources sources = ReadPlatformTrackingSources();
    if (settings.userName)
        sources.userName = Tess::toWide(*settings.userName);
    sources_ = std::make_unique<ScopedTrackingSources>(std::move(sources));

    std::unique_ptr<Tess::Path> patternList;
    if (!settings.patternList.empty()) {
        CheckPatternListReadable(settings.patternList);
        patternList = std::make_unique<Tess::Path>(settings.patternList);
    }
    prepared_ = std::make_unique<PreparedGeneration>();
    BeginGeneration();
    if (!PrepareGeneration(settings.modelIndex, settings.dark ? 1 : 0, settings.trackingText.c_str(),
                           settings.serialNumber.c_str(), settings.extraText.c_str(), patternList.get(), *prepared_))
        throw StampError(GenerationReason("the pattern's dot cells could not be found"));
}

PagePatterns::~PagePatterns() = default;

void PagePatterns::WriteFlateMask(std::int32_t widthPx, std::int32_t heightPx, const Sink& sink)
{
    BeginGeneration();
    const DibBlock canvas = RenderPreparedPattern(*prepared_, widthPx, heightPx, 0);
    if (canvas.empty())
        throw StampError("page size " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
                         " pixels: " + GenerationReason("the generation gave no pattern"));
    if (DibWidth(canvas.data()) != widthPx || DibHeight(canvas.data()) != heightPx || DibBitCount(canvas.data()) != 1)
        throw StampError("the generated pattern is " + std::to_string(DibWidth(canvas.data())) + " x " +
                         std::to_string(DibHeight(canvas.data())) + " pixels, not the page's " +
                         std::to_string(widthPx) + " x " + std::to_string(heightPx));
    DeflateCanvasRows(canvas, sink);
}

std::string PagePatterns::FlateMask(std::int32_t widthPx, std::int32_t heightPx)
{
    std::string mask;
    WriteFlateMask(widthPx, heightPx, [&](const unsigned char* bytes, std::size_t size) {
        mask.append(reinterpret_cast<const char*>(bytes), size);
    });
    return mask;
}
