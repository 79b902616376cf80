#include "tools/imagefile/PageImage.h"

#include "patternformat/PatternFileFormat.h"
#include "platform/io/FileRead.h"
#include "tools/imagefile/ImageDecoding.h"
#include "tools/imagefile/JpegFile.h"
#include "tools/imagefile/NetpbmFile.h"
#include "tools/imagefile/PdfFile.h"
#include "tools/imagefile/PngFile.h"
#include "tools/imagefile/TiffFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// True when the input is not empty and starts with `signature`, or is a
// shorter piece of it (a truncated file of that kind).
bool StartsLike(const std::uint8_t* bytes, std::size_t size, const char* signature, std::size_t length)
{
    return size > 0 && std::memcmp(bytes, signature, std::min(size, length)) == 0;
}

bool StartsWith(const std::uint8_t* bytes, std::size_t size, const char* signature, std::size_t length)
{
    return size >= length && std::memcmp(bytes, signature, length) == 0;
}

// The formats whose files may hold several pages, told by their first bytes
// (or a shorter piece of them: a truncated file of that kind).
bool LooksLikePdf(const std::uint8_t* bytes, std::size_t size)
{
    return StartsLike(bytes, size, "%PDF-", 5);
}

bool LooksLikeTiff(const std::uint8_t* bytes, std::size_t size)
{
    return StartsLike(bytes, size, "II*\0", 4) || StartsLike(bytes, size, "MM\0*", 4);
}

// Other image kinds, named in the refusal so that the user knows to convert.
// Columns: signature, its length, name.
struct OtherFormat {
    const char* signature;
    std::size_t length;
    const char* name;
};
constexpr OtherFormat kOtherFormats[] = {
    {"P3", 2, "PPM (P3)"}, {"P6", 2, "PPM (P6)"}, {"P7", 2, "PAM (P7)"}, {"GIF8", 4, "GIF"}, {"BM", 2, "BMP"},
};

// Largest file read whole: no limit of its own beyond what the address space
// holds, as the pixel count already bounds the image.
constexpr std::size_t kMaxFileBytes = std::numeric_limits<std::size_t>::max();

// True when the file at `path` is there, can be read and starts with a
// pattern file's magic. Never blocks: a FIFO, a directory or a missing file
// gives false and is left to the reader that words the failure.
bool StartsWithPatternMagic(const std::string& path)
{
    const Tess::Platform::RegularFile file = Tess::Platform::openRegularFile(path.c_str());
    if (file.fd < 0)
        return false;
    std::uint8_t magic[sizeof kPatternFileMagic] = {};
    const ssize_t got = ::pread(file.fd, magic, sizeof magic, 0);
    return got == static_cast<ssize_t>(sizeof magic) && std::memcmp(magic, kPatternFileMagic, sizeof magic) == 0;
}

} // namespace

PatternImage ParsePageImage(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide, PageDetails* details)
{
    if (details != nullptr)
        *details = {};
    if (size == 0)
        throw PatternFileError("image is empty");
    if (StartsLike(bytes, size, reinterpret_cast<const char*>(kPatternFileMagic), sizeof kPatternFileMagic)) {
        try {
            return ParsePatternFile(bytes, size, leastSide);
        } catch (const PatternFileError& error) {
            FailImage("pattern file", error.what());
        }
    }
    if (StartsLike(bytes, size, "\x89PNG\r\n\x1A\n", 8))
        return ParsePng(bytes, size, leastSide, details);
    if (StartsWith(bytes, size, "P1", 2) || StartsWith(bytes, size, "P4", 2))
        return ParsePbm(bytes, size, bytes[1] == '1', leastSide);
    if (StartsWith(bytes, size, "P2", 2) || StartsWith(bytes, size, "P5", 2))
        return ParsePgm(bytes, size, bytes[1] == '2', leastSide, details);
    if (StartsLike(bytes, size, "\xFF\xD8\xFF", 3))
        return ParseJpeg(bytes, size, leastSide, details);
    if (LooksLikeTiff(bytes, size))
        return ParseTiff(bytes, size, leastSide, details);
    if (LooksLikePdf(bytes, size))
        return ParsePdf(bytes, size, leastSide);
    for (const OtherFormat& other : kOtherFormats)
        if (StartsWith(bytes, size, other.signature, other.length))
            throw PatternFileError(std::string("unsupported image: ") + other.name +
                                   "; only pattern files, PNG, PBM, PGM, JPEG, TIFF and PDF are read");
    throw PatternFileError("unsupported image: not a pattern file, PNG, PBM, PGM, JPEG, TIFF or PDF");
}

namespace {

// The file's bytes whole, for the readers of formats other than the pattern file.
Tess::Platform::FileContents ReadWhole(const std::string& path)
{
    Tess::Platform::FileContents contents;
    try {
        contents = Tess::Platform::readRegularFile(path.c_str(), kMaxFileBytes);
    } catch (const std::exception&) {
        // No room for the file's bytes (bad_alloc, or length_error past the largest string).
        throw FileAccessError(path, Tess::Platform::FileContents::Failure::Read, ENOMEM);
    }
    if (!contents.wasRead())
        throw FileAccessError(path, contents.failure, contents.systemError, contents.error);
    return contents;
}

// A pattern file read straight into the page, without a copy of the whole
// file; nothing when the file is not one.
std::optional<PatternImage> ReadIfPatternFile(const std::string& path, std::uint64_t leastSide)
{
    if (!StartsWithPatternMagic(path))
        return std::nullopt;
    try {
        return ReadPatternFile(path, leastSide);
    } catch (const PatternFileError& error) {
        // Only the open and read failures name the file; the others get the format's prefix.
        if (error.kind() != PatternFileError::Kind::Content)
            throw;
        FailImage("pattern file", error.what());
    }
}

} // namespace

PatternImage ReadPageImage(const std::string& path, std::uint64_t leastSide)
{
    if (std::optional<PatternImage> page = ReadIfPatternFile(path, leastSide))
        return std::move(*page);
    const Tess::Platform::FileContents contents = ReadWhole(path);
    return ParsePageImage(reinterpret_cast<const std::uint8_t*>(contents.bytes.data()), contents.bytes.size(), leastSide);
}

void ReadPageImages(const std::string& path, std::uint64_t leastSide, const PageSink& use)
{
    if (std::optional<PatternImage> page = ReadIfPatternFile(path, leastSide)) {
        use(std::move(*page), {});
        return;
    }
    const Tess::Platform::FileContents contents = ReadWhole(path);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.bytes.data());
    const std::size_t size = contents.bytes.size();
    if (LooksLikePdf(bytes, size))
        return ParsePdfPages(bytes, size, leastSide, use);
    if (LooksLikeTiff(bytes, size))
        return ParseTiffPages(bytes, size, leastSide, use);
    PageDetails details;
    PatternImage page = ParsePageImage(bytes, size, leastSide, &details);
    use(std::move(page), std::move(details));
}
