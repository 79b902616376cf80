#include "tools/limstamp/PagePatterns.h"

#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"
#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "plugins/latentimagemarkpack/renderer/TrackingData.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/FileRead.h"
#include "platform/io/PendingFiles.h"
#include "platform/text/TextConversion.h"
#include "tools/limstamp/StampError.h"
#include "tools/patternfile/PatternFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace {

// A pattern list document is a small settings file.
constexpr std::size_t kPatternListLimit = 16u << 20;

// Flate level of the images. An A4 pattern (4.35 MB, model 12 dark cells)
// takes 27 ms at level 2 and becomes 515 KB; zlib's default level 6 makes
// 362 KB of it but takes 106 ms, four times the whole generation.
constexpr int kImageCompression = 2;

// The generation writes here inside the work directory.
constexpr char kPatternFileName[] = "page.lim";

std::string MakeWorkDirectory()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/limstamp.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw StampError("cannot make a work directory under " + pattern.substr(0, pattern.rfind('/')) + ": " +
                         std::strerror(errno));
    return pattern;
}

// Copies the pattern list document beside the generation's output, where the
// generation looks for it.
void PlacePatternList(const std::string& source, const std::string& directory)
{
    const Tess::Platform::FileContents list = Tess::Platform::readRegularFile(source.c_str(), kPatternListLimit);
    if (!list.wasRead())
        throw StampError("cannot read the pattern list " + source + ": " + list.error);
    const std::string target = directory + "/" + kPatternListFileName;
    if (!Tess::Platform::writeFileAtomically(target.c_str(), std::string_view(list.bytes.data(), list.bytes.size())))
        throw StampError("cannot copy the pattern list into " + directory + ": " + std::strerror(errno));
}

std::string Deflate(const std::uint8_t* bytes, std::size_t size)
{
    uLongf compressedSize = compressBound(static_cast<uLong>(size));
    std::string compressed(compressedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize, bytes, static_cast<uLong>(size),
                  kImageCompression) != Z_OK)
        throw StampError("the pattern image could not be compressed");
    compressed.resize(compressedSize);
    return compressed;
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

PagePatterns::PagePatterns(const StampSettings& settings) : settings_(settings)
{
    TrackingSources sources = ReadPlatformTrackingSources();
    if (settings_.userName)
        sources.userName = Tess::toWide(*settings_.userName);
    sources_ = std::make_unique<ScopedTrackingSources>(std::move(sources));

    {
        // An interrupt removes the folder and what the generation puts in it.
        const Tess::Platform::InterruptsHeld held;
        workDirectory_ = MakeWorkDirectory();
        for (const std::string& path : {workDirectory_ + "/" + kPatternFileName,
                                        workDirectory_ + "/" + kPatternListFileName, workDirectory_})
            pendingPlaces_.push_back(Tess::Platform::keepPendingFile(path.c_str()));
    }
    try {
        if (!settings_.patternList.empty())
            PlacePatternList(settings_.patternList, workDirectory_);
    } catch (...) {
        ::rmdir(workDirectory_.c_str());
        ForgetPending();
        throw;
    }
}

void PagePatterns::ForgetPending()
{
    for (const int place : pendingPlaces_)
        Tess::Platform::forgetPendingFile(place);
    pendingPlaces_.clear();
}

PagePatterns::~PagePatterns()
{
    ::unlink((workDirectory_ + "/" + kPatternFileName).c_str());
    ::unlink((workDirectory_ + "/" + kPatternListFileName).c_str());
    ::rmdir(workDirectory_.c_str());
    ForgetPending();
}

std::string PagePatterns::GenerateInto(std::int32_t widthPx, std::int32_t heightPx)
{
    const std::string output = workDirectory_ + "/" + kPatternFileName;
    ::unlink(output.c_str());
    const Tess::WString outputPath = Tess::toWide(output);
    BeginGeneration();
    GeneratePattern(settings_.modelIndex, settings_.dark ? 1 : 0, settings_.trackingText.c_str(), outputPath.c_str(),
                    settings_.serialNumber.c_str(), settings_.extraText.c_str(), widthPx, heightPx, 0);
    if (::access(output.c_str(), F_OK) != 0) {
        std::string reason = GenerationFailure();
        if (reason.empty())
            reason = "the generation wrote no pattern";
        // The pattern list is the user's file, not our copy of it.
        if (!settings_.patternList.empty())
            Replace(reason, workDirectory_ + "/" + kPatternListFileName, settings_.patternList);
        throw StampError("page size " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
                         " pixels: " + reason);
    }
    return output;
}

std::string PagePatterns::FlateMask(std::int32_t widthPx, std::int32_t heightPx)
{
    const std::string file = GenerateInto(widthPx, heightPx);
    PatternImage image = [&] {
        try {
            return ReadPatternFile(file);
        } catch (const PatternFileError& error) {
            throw StampError(std::string("the generated pattern cannot be read back: ") + error.what());
        }
    }();
    ::unlink(file.c_str());
    if (image.widthPx() != widthPx || image.heightPx() != heightPx)
        throw StampError("the generated pattern is " + std::to_string(image.widthPx()) + " x " +
                         std::to_string(image.heightPx()) + " pixels, not the page's " + std::to_string(widthPx) +
                         " x " + std::to_string(heightPx));
    // Rows are packed without padding, as an image mask's rows are.
    return Deflate(image.row(0), image.rowBytes() * static_cast<std::size_t>(heightPx));
}
