/*
 * Turns TIFF bytes in memory into 1-bit pages by giving libtiff a set of callbacks over one
 * MemoryStream. ParseTiffPages opens the file, checks the page count, then for each directory
 * notes the resolution, decodes the page and hands it to the sink before moving on. A page passes
 * from RGBA raster to 8-bit grey to the toner cut. The stream also collects libtiff's error text,
 * which becomes the reason in a refusal, so it has to outlive the TIFF handle. ParseTiff runs the
 * same walk for a single page.
 */
#include "tools/imagefile/TiffFile.h"

#include "tools/imagefile/GreyCut.h"
#include "tools/imagefile/ImageDecoding.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <tiffio.h>

namespace {

constexpr char kFormat[] = "TIFF";

// The file's bytes as libtiff reads them: a read-only stream over memory.
struct MemoryStream {
    // Borrowed from the caller, who must keep the bytes alive until the parse returns.
    const std::uint8_t* bytes;
    std::size_t size;
    // May lie beyond size after a seek, so it has to be compared with size before the two are
    // subtracted.
    std::size_t at = 0;
    std::string error;  // libtiff's first error on this file
};

tmsize_t ReadBytes(thandle_t handle, void* buffer, tmsize_t wanted)
{
    auto* stream = static_cast<MemoryStream*>(handle);
    // This test keeps size - at below from wrapping when the position is past the end. With 100
    // bytes, position 90 and 20 wanted, 10 are copied; at position 120 the answer is 0.
    if (wanted < 0 || stream->at >= stream->size)
        return 0;
    const std::size_t count = std::min(static_cast<std::size_t>(wanted), stream->size - stream->at);
    std::memcpy(buffer, stream->bytes + stream->at, count);
    stream->at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekTo(thandle_t handle, toff_t offset, int whence)
{
    auto* stream = static_cast<MemoryStream*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = stream->at;
    else if (whence == SEEK_END)
        base = stream->size;
    // The sum is tested before it is made, as unsigned addition would wrap to a small,
    // valid-looking position: base 100 with offset UINT64_MAX - 99 is refused here.
    if (offset > UINT64_MAX - base)
        return static_cast<toff_t>(-1);
    // Past the end is allowed, as for a file; reads there give nothing.
    stream->at = static_cast<std::size_t>(std::min<std::uint64_t>(base + offset, SIZE_MAX));
    return static_cast<toff_t>(stream->at);
}

// TIFFClose calls this, but the stream belongs to ParseTiffPages, so there is nothing to release.
int CloseNothing(thandle_t)
{
    return 0;
}

toff_t SizeOf(thandle_t handle)
{
    return static_cast<MemoryStream*>(handle)->size;
}

// Zero tells libtiff that no mapping exists, which makes it fetch data through ReadBytes.
int MapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

// Keeps libtiff's first error of this file for the refusal.
int KeepError(TIFF*, void* user, const char*, const char* format, va_list arguments)
{
    auto* stream = static_cast<MemoryStream*>(user);
    // Later errors are dropped, and a text longer than 511 characters is cut to fit the buffer.
    if (stream->error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        stream->error = text;
    }
    // Nonzero marks the message as handled, so libtiff does not pass it on to its global handler,
    // which would print it.
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// `what` is only the fallback: a reason kept from libtiff replaces it whole, page prefix included.
[[noreturn]] void FailTiff(const MemoryStream& stream, const std::string& what)
{
    FailImage(kFormat, stream.error.empty() ? what : stream.error);
}

// 8-bit luminance of an RGBA pixel laid over white paper.
unsigned LuminanceOverWhite(std::uint32_t pixel)
{
    const unsigned alpha = TIFFGetA(pixel);
    // The weights add up to 10000 and the 5000 rounds to nearest: pure green gives (7152 * 255 +
    // 5000) / 10000 = 182, and white gives exactly 255.
    const unsigned luminance = (2126 * TIFFGetR(pixel) + 7152 * TIFFGetG(pixel) + 722 * TIFFGetB(pixel) + 5000) / 10000;
    return (luminance * alpha + 255 * (255 - alpha) + 127) / 255;
}

// The resolution the current directory states (StatedDpi): XResolution and
// YResolution in ResolutionUnit, inches when the unit is not given.
double StatedTiffDpi(TIFF* tiff)
{
    float x = 0, y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // Both directions are needed; with either one missing the result is 0.
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) != 1 || TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) != 1)
        return 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    return StatedDpi(x, y, unit == RESUNIT_INCH ? ResolutionUnit::Inch
                           : unit == RESUNIT_CENTIMETER ? ResolutionUnit::Centimetre
                                                        : ResolutionUnit::None);
}

// The page of the current directory.
PatternImage ReadPage(TIFF* tiff, const MemoryStream& stream, int number, std::uint64_t leastSide,
                      TonerCoverage& coverage)
{
    const std::string which = number > 1 ? "page " + std::to_string(number) + ": " : std::string();
    std::uint32_t widthPx = 0, heightPx = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &widthPx) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &heightPx) != 1)
        FailTiff(stream, which + "no image size");
    CheckImagePixels(kFormat, widthPx, heightPx, leastSide);
    // Widened to 64 bits before multiplying: 65536 x 65536 would be 0 in 32 bits and pass the
    // limit.
    if (std::uint64_t{widthPx} * heightPx > kMaxTiffPixels)
        FailImage(kFormat, which + "image of " + ImageSizeText(widthPx, heightPx) + " pixels is too large (more than " +
                               std::to_string(kMaxTiffPixels) + " pixels)");
    std::vector<std::uint32_t> raster;
    try {
        raster.resize(std::size_t{widthPx} * heightPx);
    } catch (const std::bad_alloc&) {
        FailImage(kFormat, which + "not enough memory for a " + ImageSizeText(widthPx, heightPx) + " image");
    }
    // The orientation puts the top row first, where libtiff's plain call would start at the
    // bottom. The final 1 stops at the first decoding error, so a damaged page is refused, not
    // returned half filled.
    if (TIFFReadRGBAImageOriented(tiff, widthPx, heightPx, raster.data(), ORIENTATION_TOPLEFT, 1) != 1)
        FailTiff(stream, which + "the image data cannot be read");

    GreyImage grey = NewGreyImage(kFormat, widthPx, heightPx);
    for (std::size_t i = 0; i < raster.size(); ++i)
        grey.pixels[i] = static_cast<std::uint8_t>(LuminanceOverWhite(raster[i]));
    raster = {};
    return CutGreyPage(kFormat, grey, &coverage);
}

} // namespace

void ParseTiffPages(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide,
                    const PageSink& use)
{
    // Declared before the options and the handle, so it is destroyed after them; closing the file
    // may still call back into it.
    MemoryStream stream{bytes, size, 0, {}};
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        FailImage(kFormat, "not enough memory");
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, &stream);
    // 2^28 pixels of 4 bytes make 2^30 bytes, the raster size of the largest page accepted.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxTiffPixels * 4));
    // "m": no memory mapping; the stream is the only way in.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("image", "rm", &stream, ReadBytes, WriteNothing,
                                                                   SeekTo, CloseNothing, SizeOf, MapNothing,
                                                                   UnmapNothing, options.get()));
    if (!tiff)
        FailTiff(stream, "not a TIFF file");
    const tdir_t pages = TIFFNumberOfDirectories(tiff.get());
    if (pages > kMaxPagesPerFile)
        FailImage(kFormat, std::to_string(pages) + " pages, more than the " + std::to_string(kMaxPagesPerFile) +
                               " read from one file");
    for (int number = 1;; ++number) {
        PageDetails details;
        details.statedDpi = StatedTiffDpi(tiff.get());
        PatternImage page = ReadPage(tiff.get(), stream, number, leastSide, details.coverage);
        // The sink runs first, so the last page is delivered too, and a false from it ends the
        // walk before the next directory is read. With two pages, the return comes at number 2.
        if (!use(std::move(page), std::move(details)) || number >= static_cast<int>(pages))
            return;
        if (TIFFReadDirectory(tiff.get()) != 1)
            FailTiff(stream, "page " + std::to_string(number + 1) + " cannot be read");
    }
}

PatternImage ParseTiff(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide, PageDetails* details)
{
    // The page-count limit holds here too: a file with too many pages is refused even though one
    // page is wanted.
    return FirstPage([&](const PageSink& use) { ParseTiffPages(bytes, size, leastSide, use); }, details);
}
