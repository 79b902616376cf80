#include "tools/imagefile/PngFile.h"

#include "common/ByteOrder.h"
#include "platform/io/AtomicFile.h"
#include "tools/imagefile/GreyCut.h"
#include "tools/imagefile/ImageDecoding.h"
#include "tools/imagefile/PngError.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>

namespace {

// The largest side the PNG format allows, 2^31 - 1 pixels.
constexpr png_uint_32 kPngLargestSide = 0x7FFFFFFF;

// ---------------------------------------------------------------------------
// Reading, from memory. libpng's errors are handled as PngError.h tells.

// Where libpng reads from; shared with the callback, plain data only.
struct PngInput {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t offset;
};

void ReadPngBytes(png_structp png, png_bytep into, png_size_t count)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->offset)
        png_error(png, "truncated data");
    std::memcpy(into, input->bytes + input->offset, count);
    input->offset += count;
}

// Owns the libpng read structures.
class PngDecoder {
public:
    PngDecoder(PngInput* input, PngError* error) : png_(CreatePngReadStruct(error))
    {
        if (png_ == nullptr)
            FailImage("PNG", "cannot set up the decoder");
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            FailImage("PNG", "cannot set up the decoder");
        }
        png_set_read_fn(png_, input, ReadPngBytes);
    }
    ~PngDecoder() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

// The image header as stored in the file.
struct PngHeader {
    png_uint_32 widthPx;
    png_uint_32 heightPx;
    int bitDepth;
    int colorType;
    int interlace;
    int channels;
    double statedDpi;   // from the pHYs chunk (StatedDpi)
};

// Reads the chunks up to the image data. False on a libpng error.
bool ReadPngHeader(png_structp png, png_infop info, PngHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzing only: mutated chunks get past their checksums, so that the
    // decoding behind them is exercised.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // Sizes are limited by pixel count below, not by libpng's per-side default.
    png_set_user_limits(png, kPngLargestSide, kPngLargestSide);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->widthPx, &header->heightPx, &header->bitDepth, &header->colorType,
                 &header->interlace, nullptr, nullptr);
    header->channels = png_get_channels(png, info);
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    const bool stated = png_get_pHYs(png, info, &x, &y, &unit) != 0;
    const ResolutionUnit perUnit = unit == PNG_RESOLUTION_METER ? ResolutionUnit::Metre : ResolutionUnit::None;
    header->statedDpi = stated ? StatedDpi(x, y, perUnit) : 0;
    return true;
}

// Bytes of compressed image data, the IDAT chunk contents present in the
// input (a chunk cut short counts what is there). Walks the chunk lengths
// only; libpng checks everything else.
std::uint64_t PngImageDataBytes(const std::uint8_t* bytes, std::size_t size)
{
    constexpr std::size_t kSignatureBytes = 8;
    std::uint64_t total = 0;
    std::size_t offset = kSignatureBytes;
    while (offset <= size && size - offset >= 8) {
        const std::uint32_t length = ReadBe32(bytes + offset);
        const std::uint8_t* type = bytes + offset + 4;
        const std::size_t dataAt = offset + 8;
        const std::size_t available = size - dataAt;
        if (std::memcmp(type, "IDAT", 4) == 0)
            total += std::min<std::uint64_t>(length, available);
        if (std::memcmp(type, "IEND", 4) == 0 || length > available || available - length < 4)
            break;
        offset = dataAt + length + 4;  // past the CRC
    }
    return total;
}

// Refuses a header whose rows cannot come out of the image data there is.
// Deflate expands at most 1032 times (a 258-byte match in two bits), and the
// filtered rows hold at least width x height x bits-per-pixel bits, whatever
// the interlacing; the margin covers the stream's framing.
void CheckPngDataFits(const std::uint8_t* bytes, std::size_t size, const PngHeader& header)
{
    constexpr std::uint64_t kMaxInflation = 1032;
    const std::uint64_t compressed = PngImageDataBytes(bytes, size);
    const std::uint64_t rawBits = std::uint64_t{header.widthPx} * header.heightPx *
                                  static_cast<std::uint64_t>(header.bitDepth * header.channels);
    if (rawBits / 8 > compressed * kMaxInflation + kMaxInflation)
        FailImage("PNG", "truncated data: " + std::to_string(compressed) +
                             " bytes of compressed image data cannot hold " +
                             ImageSizeText(header.widthPx, header.heightPx) + " pixels");
}

// Asks libpng for 8-bit grey luminance, one byte a pixel: palette and low bit
// depths expanded, 16 bits cut to their high byte (which keeps the exact
// half-way split: 32767 -> 127, 32768 -> 128), colour reduced to luminance,
// then transparency laid over white. Interlaced images are left to the
// caller, pass by pass, so no whole-image buffer is needed. `rowBytes` gets
// the size of a row. False on a libpng error.
bool SetUpPngGrey(png_structp png, png_infop info, const PngHeader& header, std::size_t* rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_expand(png);
    png_set_strip_16(png);
    if ((header.colorType & PNG_COLOR_MASK_COLOR) != 0)
        png_set_rgb_to_gray_fixed(png, PNG_ERROR_ACTION_NONE, -1, -1);
    if ((header.colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        // In the output's terms, 8-bit grey; libpng scales it for 16-bit data.
        png_color_16 white{};
        white.red = white.green = white.blue = white.gray = 255;
        png_set_background_fixed(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, PNG_FP_1);
    }
    png_read_update_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY || png_get_bit_depth(png, info) != 8 ||
        png_get_channels(png, info) != 1)
        png_error(png, "cannot reduce the image to grey");
    *rowBytes = png_get_rowbytes(png, info);
    return true;
}

// A page of black and white only (1-bit grey, no transparency), which needs
// no cut of its own and is read straight into the page, so that the largest
// pages stay one bit a pixel.
bool IsTwoLevel(png_structp png, png_infop info, const PngHeader& header)
{
    return header.colorType == PNG_COLOR_TYPE_GRAY && header.bitDepth == 1 &&
           png_get_valid(png, info, PNG_INFO_tRNS) == 0;
}

// Reads every row, or for an interlaced image the rows of each of the seven
// passes, into `grey` or, when that is null, as the black pixels of the
// white `image` (a two-level image, whose samples are 0 or 255); then the
// chunks after the image data. `row` holds a full-width row. False on a
// libpng error.
bool ReadPngPixels(png_structp png, const PngHeader& header, png_bytep row, GreyImage* grey, PatternImage* image)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const bool interlaced = header.interlace == PNG_INTERLACE_ADAM7;
    const int passes = interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(header.widthPx, pass) : header.widthPx;
        const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(header.heightPx, pass) : header.heightPx;
        if (columns == 0 || rows == 0)
            continue;  // libpng skips an empty pass too
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, row, nullptr);
            const png_uint_32 y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
            for (png_uint_32 c = 0; c < columns; ++c) {
                const png_uint_32 x = interlaced ? PNG_COL_FROM_PASS_COL(c, pass) : c;
                if (grey != nullptr)
                    grey->pixels[std::size_t{y} * header.widthPx + x] = row[c];
                else if (row[c] < 128)
                    image->setBlack(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), true);
            }
        }
    }
    png_read_end(png, nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// Writing, to a file replaced whole.

// Bytes gathered before each write of a PNG.
constexpr std::size_t kOutputBufferBytes = 64 * 1024;

// Where libpng's output goes: a buffer in front of the file, so that the many
// small pieces libpng hands over (chunk headers, checksums) leave in large
// writes. Plain data only, shared with the callbacks; the buffer's memory is
// owned by the caller of EncodePng.
struct PngOutput {
    Tess::Platform::AtomicFileWriter* file;
    std::uint8_t* buffer;
    std::size_t capacity;
    std::size_t used;
};

// Writes out what is buffered; on failure raises the system's reason
// through libpng.
void FlushPngOutput(png_structp png)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (output->used > 0 && !output->file->write(output->buffer, output->used))
        png_error(png, Tess::Platform::describeWriteError(errno));
    output->used = 0;
}

void WritePngBytes(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (count > output->capacity - output->used)
        FlushPngOutput(png);
    if (count >= output->capacity) {
        if (!output->file->write(bytes, count))
            png_error(png, Tess::Platform::describeWriteError(errno));
        return;
    }
    std::memcpy(output->buffer + output->used, bytes, count);
    output->used += count;
}

// Encodes rows of `stride` bytes into `output`, its buffer flushed at the
// end. Returns null on success, else the libpng message in `error`. Holds
// only trivially destructible objects, as libpng's error path leaves it by
// longjmp.
const char* EncodePng(PngOutput* output, std::uint32_t widthPx, std::uint32_t heightPx, int bitDepth,
                      int colourType, const std::uint8_t* rows, std::size_t stride, PngError* error)
{
    png_structp png = CreatePngWriteStruct(error);
    if (png == nullptr)
        return "cannot set up the PNG encoder";
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return "cannot set up the PNG encoder";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return error->message;
    }
    png_set_write_fn(png, output, WritePngBytes, FlushPngOutput);
    // Any page side a pattern file holds, not libpng's default of a million pixels.
    png_set_user_limits(png, kPngLargestSide, kPngLargestSide);
    png_set_IHDR(png, info, widthPx, heightPx, bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 600 dots per inch for the full-size page; harmless on an overview.
    if (bitDepth == 1)
        png_set_pHYs(png, info, 23622, 23622, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < heightPx; ++y)
        png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    FlushPngOutput(png);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

void WritePngAtomically(const std::string& path, std::int32_t widthPx, std::int32_t heightPx, int bitDepth,
                        int colourType, const std::uint8_t* rows, std::size_t stride)
{
    const auto fail = [&path](const std::string& reason) {
        throw std::runtime_error("cannot write " + path + ": " + reason);
    };

    // Not synced before the rename: a preview can be made again from its page.
    Tess::Platform::AtomicFileWriter file;
    if (!file.open(path.c_str(), Tess::Platform::kAtomicFileMode, Tess::Platform::AtomicFileWriter::Sync::NoWait))
        fail(Tess::Platform::describeWriteError(errno));

    std::vector<std::uint8_t> buffer(kOutputBufferBytes);
    PngOutput output{&file, buffer.data(), buffer.size(), 0};
    PngError error{};
    const char* encodeError = EncodePng(&output, static_cast<std::uint32_t>(widthPx),
                                        static_cast<std::uint32_t>(heightPx), bitDepth, colourType, rows, stride,
                                        &error);
    if (encodeError != nullptr)
        fail(encodeError);  // the writer removes the temporary file
    if (!file.commit())
        fail(Tess::Platform::describeWriteError(errno));
}

} // namespace

PatternImage ParsePng(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide, PageDetails* details)
{
    PngInput input{bytes, size, 0};
    PngError error{};
    PngDecoder decoder(&input, &error);

    PngHeader header{};
    if (!ReadPngHeader(decoder.png(), decoder.info(), &header))
        FailImage("PNG", error.message);
    // libpng keeps each side within 1 to 2^31 - 1.
    CheckImagePixels("PNG", header.widthPx, header.heightPx, leastSide);
    CheckPngDataFits(bytes, size, header);
    if (details != nullptr)
        details->statedDpi = header.statedDpi;

    std::size_t rowBytes = 0;
    if (!SetUpPngGrey(decoder.png(), decoder.info(), header, &rowBytes))
        FailImage("PNG", error.message);
    std::vector<png_byte> row;
    try {
        row.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        FailImage("PNG", "not enough memory for a row of " + std::to_string(header.widthPx) + " pixels");
    }
    if (IsTwoLevel(decoder.png(), decoder.info(), header)) {
        PatternImage image = NewWhiteImage("PNG", header.widthPx, header.heightPx);
        if (!ReadPngPixels(decoder.png(), header, row.data(), nullptr, &image))
            FailImage("PNG", error.message);
        return image;
    }
    GreyImage grey = NewGreyImage("PNG", header.widthPx, header.heightPx);
    if (!ReadPngPixels(decoder.png(), header, row.data(), &grey, nullptr))
        FailImage("PNG", error.message);
    return CutGreyPage("PNG", grey, details != nullptr ? &details->coverage : nullptr);
}

void WriteMonoPng(const std::string& path, const PatternImage& image)
{
    WritePngAtomically(path, image.widthPx(), image.heightPx(), 1, PNG_COLOR_TYPE_GRAY, image.bits().data(),
                       image.rowBytes());
}

void WriteGreyPng(const std::string& path, const GreyImage& image)
{
    WritePngAtomically(path, image.widthPx, image.heightPx, 8, PNG_COLOR_TYPE_GRAY, image.pixels.data(),
                       static_cast<std::size_t>(image.widthPx));
}

void WriteColourPng(const std::string& path, const ColourImage& image)
{
    WritePngAtomically(path, image.widthPx, image.heightPx, 8, PNG_COLOR_TYPE_RGB, image.pixels.data(),
                       3 * static_cast<std::size_t>(image.widthPx));
}
