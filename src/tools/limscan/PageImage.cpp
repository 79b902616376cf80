#include "tools/limscan/PageImage.h"

#include "platform/io/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Largest PNG or Netpbm image accepted, in pixels: 256 MiB as a 1-bit page.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 31;
constexpr std::uint64_t kMaxSide = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void Fail(const char* format, const std::string& what)
{
    throw PatternFileError(std::string(format) + ": " + what);
}

std::string SizeText(std::uint64_t widthPx, std::uint64_t heightPx)
{
    return std::to_string(widthPx) + " x " + std::to_string(heightPx);
}

// Refuses more than kMaxPixels; both sides must already be at most kMaxSide.
void CheckPixelCount(const char* format, std::uint64_t widthPx, std::uint64_t heightPx)
{
    if (widthPx * heightPx > kMaxPixels)
        Fail(format, "image of " + SizeText(widthPx, heightPx) + " pixels is too large (more than " +
                         std::to_string(kMaxPixels) + " pixels)");
}

// An all-white image of a checked size.
PatternImage NewImage(const char* format, std::uint64_t widthPx, std::uint64_t heightPx)
{
    try {
        return PatternImage(static_cast<std::int32_t>(widthPx), static_cast<std::int32_t>(heightPx));
    } catch (const std::bad_alloc&) {
        Fail(format, "not enough memory for a " + SizeText(widthPx, heightPx) + " image");
    }
}

// A byte as a message shows it: 'x' when printable, else 0xNN.
std::string ByteText(std::uint8_t byte)
{
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + static_cast<char>(byte) + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

// ---------------------------------------------------------------------------
// Netpbm: PBM (P1, P4) and PGM (P2, P5).

bool IsNetpbmSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

// A decimal number as read: its value, saturated far above any limit, and its
// digits for messages.
struct NetpbmNumber {
    std::uint64_t value = 0;
    std::string text;
};

// Position in the text of a Netpbm image, past the two-byte magic.
class NetpbmReader {
public:
    NetpbmReader(const char* format, const std::uint8_t* bytes, std::size_t size)
        : format_(format), bytes_(bytes), size_(size), pos_(2)
    {
    }

    std::size_t remaining() const { return size_ - pos_; }
    const std::uint8_t* here() const { return bytes_ + pos_; }

    // Skips whitespace and '#' comments, which run to the end of their line.
    void skipSpace()
    {
        while (pos_ < size_) {
            if (IsNetpbmSpace(bytes_[pos_])) {
                ++pos_;
            } else if (bytes_[pos_] == '#') {
                while (pos_ < size_ && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // A header value: after whitespace and comments, decimal digits that end
    // at whitespace, a comment or the end of the data.
    NetpbmNumber headerNumber(const char* name)
    {
        skipSpace();
        if (pos_ == size_)
            Fail(format_, std::string(name) + " missing");
        NetpbmNumber number;
        if (!readDigits(number))
            Fail(format_, std::string(name) + " is not a number (found " + ByteText(bytes_[pos_]) + ")");
        if (pos_ < size_ && !IsNetpbmSpace(bytes_[pos_]) && bytes_[pos_] != '#')
            Fail(format_, std::string(name) + " " + number.text + " is followed by " + ByteText(bytes_[pos_]));
        return number;
    }

    // A header value between `low` and `high`.
    std::uint64_t headerNumberIn(const char* name, std::uint64_t low, std::uint64_t high)
    {
        const NetpbmNumber number = headerNumber(name);
        if (number.value < low || number.value > high)
            Fail(format_, std::string(name) + " " + number.text + " is out of range (" + std::to_string(low) +
                              " to " + std::to_string(high) + ")");
        return number.value;
    }

    // The single whitespace character that ends the header of a raw image;
    // a comment in its place counts as one, with its line end.
    void endRawHeader()
    {
        if (pos_ == size_)
            Fail(format_, "truncated data: no pixel data after the header");
        if (bytes_[pos_] == '#') {
            skipComment();
            if (pos_ < size_)
                ++pos_;
        } else {
            ++pos_;  // headerNumber() left whitespace here
        }
    }

    // One pixel of plain PBM: '0' white or '1' black, after optional
    // whitespace and comments. `done` and `total` count pixels for messages.
    bool plainBit(std::uint64_t done, std::uint64_t total)
    {
        skipSpace();
        if (pos_ == size_)
            Fail(format_, "truncated data: " + std::to_string(done) + " of " + std::to_string(total) + " pixels");
        const std::uint8_t c = bytes_[pos_++];
        if (c != '0' && c != '1')
            Fail(format_, "pixel data holds " + ByteText(c) + ", not 0 or 1");
        return c == '1';
    }

    // One sample of plain PGM, at most `maxval`.
    std::uint64_t plainSample(std::uint64_t maxval, std::uint64_t done, std::uint64_t total)
    {
        skipSpace();
        if (pos_ == size_)
            Fail(format_, "truncated data: " + std::to_string(done) + " of " + std::to_string(total) + " samples");
        NetpbmNumber number;
        if (!readDigits(number) || (pos_ < size_ && !IsNetpbmSpace(bytes_[pos_]) && bytes_[pos_] != '#'))
            Fail(format_, "pixel data holds " + ByteText(bytes_[pos_]) + ", not a decimal number");
        if (number.value > maxval)
            Fail(format_, "sample " + number.text + " exceeds maxval " + std::to_string(maxval));
        return number.value;
    }

private:
    void skipComment()
    {
        while (pos_ < size_ && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
            ++pos_;
    }

    // Digits at the position into `number`; false when there are none.
    bool readDigits(NetpbmNumber& number)
    {
        constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
        constexpr std::size_t kShownDigits = 20;
        const std::size_t start = pos_;
        while (pos_ < size_ && IsDigit(bytes_[pos_])) {
            number.value = std::min(kSaturated, number.value * 10 + (bytes_[pos_] - '0'));
            ++pos_;
        }
        const std::size_t digits = pos_ - start;
        number.text.assign(reinterpret_cast<const char*>(bytes_ + start), std::min(digits, kShownDigits));
        if (digits > kShownDigits)
            number.text += "...";
        return digits > 0;
    }

    const char* format_;
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t pos_;
};

// Refuses pixel data that the rest of the input cannot hold, before
// allocating: `needed` is the exact byte count of a raw raster, or the least
// character count of plain data.
void CheckRasterFits(const char* format, const NetpbmReader& reader, bool plain, std::uint64_t needed,
                     std::uint64_t widthPx, std::uint64_t heightPx)
{
    if (needed > reader.remaining())
        Fail(format, "truncated data: " + SizeText(widthPx, heightPx) + " pixels need " +
                         (plain ? "at least " + std::to_string(needed) + " characters"
                                : std::to_string(needed) + " bytes") +
                         ", " + std::to_string(reader.remaining()) + " remain");
}

PatternImage ParsePbm(const std::uint8_t* bytes, std::size_t size, bool plain)
{
    const char* const format = "PBM";
    NetpbmReader reader(format, bytes, size);
    const std::uint64_t widthPx = reader.headerNumberIn("width", 1, kMaxSide);
    const std::uint64_t heightPx = reader.headerNumberIn("height", 1, kMaxSide);
    CheckPixelCount(format, widthPx, heightPx);

    if (plain) {
        // Digits need no separators, so each pixel takes at least one character.
        const std::uint64_t total = widthPx * heightPx;
        CheckRasterFits(format, reader, true, total, widthPx, heightPx);
        PatternImage image = NewImage(format, widthPx, heightPx);
        std::uint64_t done = 0;
        for (std::int32_t y = 0; y < image.heightPx(); ++y)
            for (std::int32_t x = 0; x < image.widthPx(); ++x, ++done)
                if (reader.plainBit(done, total))
                    image.setBlack(x, y, true);
        return image;
    }

    // Raw rows are packed like ours, most significant bit leftmost, but with
    // 1 for black; the bits past the width are kept white.
    reader.endRawHeader();
    const std::size_t rowBytes = PatternRowBytes(static_cast<std::int32_t>(widthPx));
    CheckRasterFits(format, reader, false, rowBytes * heightPx, widthPx, heightPx);
    PatternImage image = NewImage(format, widthPx, heightPx);
    const auto padding = static_cast<std::uint8_t>(0xFFu >> (((widthPx - 1) & 7) + 1));
    const std::uint8_t* from = reader.here();
    for (std::int32_t y = 0; y < image.heightPx(); ++y, from += rowBytes) {
        std::uint8_t* to = image.row(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            to[i] = static_cast<std::uint8_t>(~from[i]);
        to[rowBytes - 1] |= padding;
    }
    return image;
}

PatternImage ParsePgm(const std::uint8_t* bytes, std::size_t size, bool plain)
{
    const char* const format = "PGM";
    NetpbmReader reader(format, bytes, size);
    const std::uint64_t widthPx = reader.headerNumberIn("width", 1, kMaxSide);
    const std::uint64_t heightPx = reader.headerNumberIn("height", 1, kMaxSide);
    const std::uint64_t maxval = reader.headerNumberIn("maxval", 1, 65535);
    CheckPixelCount(format, widthPx, heightPx);
    const std::uint64_t total = widthPx * heightPx;

    // Black below half of maxval.
    const auto isBlack = [maxval](std::uint64_t sample) { return 2 * sample < maxval; };

    if (plain) {
        // Samples are separated, so each takes at least two characters, the
        // separator before it included (headerNumber() left one there).
        CheckRasterFits(format, reader, true, 2 * total, widthPx, heightPx);
        PatternImage image = NewImage(format, widthPx, heightPx);
        std::uint64_t done = 0;
        for (std::int32_t y = 0; y < image.heightPx(); ++y)
            for (std::int32_t x = 0; x < image.widthPx(); ++x, ++done)
                if (isBlack(reader.plainSample(maxval, done, total)))
                    image.setBlack(x, y, true);
        return image;
    }

    reader.endRawHeader();
    const std::size_t sampleBytes = maxval < 256 ? 1 : 2;
    CheckRasterFits(format, reader, false, sampleBytes * total, widthPx, heightPx);
    PatternImage image = NewImage(format, widthPx, heightPx);
    const std::uint8_t* from = reader.here();
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        for (std::int32_t x = 0; x < image.widthPx(); ++x, from += sampleBytes) {
            const std::uint64_t sample = sampleBytes == 1 ? from[0] : (std::uint64_t{from[0]} << 8 | from[1]);
            if (sample > maxval)
                Fail(format, "sample " + std::to_string(sample) + " exceeds maxval " + std::to_string(maxval));
            if (isBlack(sample))
                image.setBlack(x, y, true);
        }
    }
    return image;
}

// ---------------------------------------------------------------------------
// PNG, through libpng reading from memory.
//
// libpng reports errors by longjmp back to a setjmp. Each step that calls
// libpng sets its own jump point and holds only trivially destructible
// objects, so the jump skips no destructor; the C++ objects (image, row
// buffer, the libpng structures' owner) live in the caller, which turns a
// failed step into PatternFileError. Callbacks never throw through libpng.

// Shared with the callbacks; plain data only.
struct PngInput {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t offset;
    char message[200];
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input->message, sizeof input->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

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
    explicit PngDecoder(PngInput* input)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, input, OnPngError, OnPngWarning))
    {
        if (png_ == nullptr)
            Fail("PNG", "cannot set up the decoder");
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            Fail("PNG", "cannot set up the decoder");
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
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->widthPx, &header->heightPx, &header->bitDepth, &header->colorType,
                 &header->interlace, nullptr, nullptr);
    header->channels = png_get_channels(png, info);
    return true;
}

std::uint32_t LoadBigEndian32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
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
        const std::uint32_t length = LoadBigEndian32(bytes + offset);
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
        Fail("PNG", "truncated data: " + std::to_string(compressed) + " bytes of compressed image data cannot hold " +
                        SizeText(header.widthPx, header.heightPx) + " pixels");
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

// Reads every row, or for an interlaced image the rows of each of the seven
// passes, and sets the black pixels of the white `image`; then the chunks
// after the image data. `row` holds a full-width row. False on a libpng error.
bool ReadPngPixels(png_structp png, const PngHeader& header, png_bytep row, PatternImage* image)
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
                if (row[c] < 128)
                    image->setBlack(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), true);
            }
        }
    }
    png_read_end(png, nullptr);
    return true;
}

PatternImage ParsePng(const std::uint8_t* bytes, std::size_t size)
{
    PngInput input{bytes, size, 0, {}};
    PngDecoder decoder(&input);

    PngHeader header{};
    if (!ReadPngHeader(decoder.png(), decoder.info(), &header))
        Fail("PNG", input.message);
    // libpng keeps each side within 1 to 2^31 - 1.
    CheckPixelCount("PNG", header.widthPx, header.heightPx);
    CheckPngDataFits(bytes, size, header);

    std::size_t rowBytes = 0;
    if (!SetUpPngGrey(decoder.png(), decoder.info(), header, &rowBytes))
        Fail("PNG", input.message);
    PatternImage image = NewImage("PNG", header.widthPx, header.heightPx);
    std::vector<png_byte> row;
    try {
        row.resize(rowBytes);
    } catch (const std::bad_alloc&) {
        Fail("PNG", "not enough memory for a row of " + std::to_string(header.widthPx) + " pixels");
    }
    if (!ReadPngPixels(decoder.png(), header, row.data(), &image))
        Fail("PNG", input.message);
    return image;
}

// ---------------------------------------------------------------------------
// Format detection.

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

// Other image kinds, named in the refusal so that the user knows to convert.
// Columns: signature, its length, name.
struct OtherFormat {
    const char* signature;
    std::size_t length;
    const char* name;
};
constexpr OtherFormat kOtherFormats[] = {
    {"P3", 2, "PPM (P3)"},         {"P6", 2, "PPM (P6)"},           {"P7", 2, "PAM (P7)"},
    {"\xFF\xD8\xFF", 3, "JPEG"},   {"II*\0", 4, "TIFF"},            {"MM\0*", 4, "TIFF"},
    {"GIF8", 4, "GIF"},            {"BM", 2, "BMP"},
};

// Largest file read whole: no limit of its own beyond what the address space
// holds, as the pixel count already bounds the image.
constexpr std::size_t kMaxFileBytes = std::numeric_limits<std::size_t>::max();

// True when the file at `path` is there, can be read and starts with a
// pattern file's magic. Never blocks: a FIFO, a directory or a missing file
// gives false and is left to the reader that words the failure.
bool StartsWithPatternMagic(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    unsigned char magic[4] = {};
    const ssize_t got = ::pread(fd, magic, sizeof magic, 0);
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof magic) && magic[0] == 0x1B && magic[1] == 'L' && magic[2] == 'I' &&
           magic[3] == 'M';
}

} // namespace

PatternImage ParsePageImage(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        throw PatternFileError("image is empty");
    if (StartsLike(bytes, size, "\x1BLIM", 4)) {
        try {
            return ParsePatternFile(bytes, size);
        } catch (const PatternFileError& error) {
            Fail("pattern file", error.what());
        }
    }
    if (StartsLike(bytes, size, "\x89PNG\r\n\x1A\n", 8))
        return ParsePng(bytes, size);
    if (StartsWith(bytes, size, "P1", 2) || StartsWith(bytes, size, "P4", 2))
        return ParsePbm(bytes, size, bytes[1] == '1');
    if (StartsWith(bytes, size, "P2", 2) || StartsWith(bytes, size, "P5", 2))
        return ParsePgm(bytes, size, bytes[1] == '2');
    for (const OtherFormat& other : kOtherFormats)
        if (StartsWith(bytes, size, other.signature, other.length))
            throw PatternFileError(std::string("unsupported image: ") + other.name +
                                   "; only pattern files, PNG, PBM and PGM are read");
    throw PatternFileError("unsupported image: not a pattern file, PNG, PBM or PGM");
}

PatternImage ReadPageImage(const std::string& path)
{
    // A pattern file is read straight into the page, without a copy of the whole file.
    if (StartsWithPatternMagic(path)) {
        try {
            return ReadPatternFile(path);
        } catch (const PatternFileError& error) {
            // Only the open and read failures name the file; the others get the format's prefix.
            if (error.kind() != PatternFileError::Kind::Content)
                throw;
            Fail("pattern file", error.what());
        }
    }

    using Tess::Platform::FileContents;
    const auto cannot = [&path](const char* step, const std::string& reason, PatternFileError::Kind kind) {
        return PatternFileError(std::string("cannot ") + step + " " + path + ": " + reason, kind);
    };
    FileContents contents;
    try {
        contents = Tess::Platform::readRegularFile(path.c_str(), kMaxFileBytes);
    } catch (const std::exception&) {
        // No room for the file's bytes (bad_alloc, or length_error past the largest string).
        throw cannot("read", std::strerror(ENOMEM), PatternFileError::Kind::Read);
    }
    switch (contents.failure) {
    case FileContents::Failure::None:
        break;
    case FileContents::Failure::Open:
        throw cannot("open", std::strerror(contents.systemError), PatternFileError::Kind::Open);
    case FileContents::Failure::Directory:
        throw cannot("open", std::strerror(EISDIR), PatternFileError::Kind::Open);
    case FileContents::Failure::NotRegular:
        throw cannot("open", "not a regular file", PatternFileError::Kind::Open);
    case FileContents::Failure::TooLarge:
        throw cannot("read", contents.error, PatternFileError::Kind::Read);
    case FileContents::Failure::Read:
        throw cannot("read", std::strerror(contents.systemError), PatternFileError::Kind::Read);
    }
    return ParsePageImage(reinterpret_cast<const std::uint8_t*>(contents.bytes.data()), contents.bytes.size());
}
