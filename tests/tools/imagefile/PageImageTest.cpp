/*
 * Runs the page reader over good, bad and garbage input and checks the exact page or the exact
 * error text it gives. Good input comes from the shared picture samples, whose expected page is
 * built from the same picture as the encoded bytes, and from short hand-written Netpbm literals.
 * Bad input is either written out or made by cutting and patching a good PNG, so offsets into that
 * PNG's chunks matter. In-memory input goes through Parse; one test goes through real files in a
 * temporary directory. The garbage test accepts a page or a one-line PatternFileError and relies
 * on a fixed seed.
 */
#include "tools/imagefile/PageImage.h"

#include "tools/imagefile/PageImageSamples.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace PageImageSamples;

// Bytes of a literal that may hold zeros.
template <std::size_t N>
std::string Bytes(const char (&literal)[N])
{
    // N counts the terminating zero of the literal, which is dropped here; the explicit length
    // keeps zeros inside, where the constructor from a plain char pointer would stop at the first.
    return std::string(literal, N - 1);
}

// The pointer is into the string's own buffer, so it holds only while the string lives and is not
// changed.
const std::uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

PatternImage Parse(const std::string& bytes)
{
    return ParsePageImage(Data(bytes), bytes.size());
}

// The message ParsePageImage gives, or "" when it reads the bytes.
std::string ParseError(const std::string& bytes)
{
    // Only PatternFileError becomes a message. Another exception type leaves this function and
    // fails the calling test instead of passing for a refusal.
    try {
        Parse(bytes);
    } catch (const PatternFileError& error) {
        return error.what();
    }
    return "";
}

// --- Good inputs -----------------------------------------------------------

TEST(PageImage, ReadsEveryFormatAndColourType)
{
    const std::vector<Sample> samples = AllSamples();
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        // MakePng returns no bytes when libpng refuses a kind, so this tells a sample that was
        // never made from one that was misread.
        ASSERT_FALSE(sample.bytes.empty());
        const PatternImage expected = ExpectedImage(*sample.picture);
        const PatternImage image = Parse(sample.bytes);
        // The size checks are fatal, so the dots are compared only between pages of the same
        // shape.
        ASSERT_EQ(image.widthPx(), expected.widthPx());
        ASSERT_EQ(image.heightPx(), expected.heightPx());
        EXPECT_EQ(ToString(image), ToString(expected));
        // Padding bits past the width come out white, as in a fresh image.
        EXPECT_TRUE(image.bits() == expected.bits());
    }
}

TEST(PageImage, ReadsMinimalNetpbmLayouts)
{
    // Columns: bytes, the picture they hold.
    struct Case {
        std::string bytes;
        const char* art;
    };
    // In the first case the values are width 2, height 2, then dots 1 0 1 0, giving two rows "X.".
    // In the raw PBM, 0xA0 is 1010 0000, of which the first three bits are the row. The grey cases
    // expect 127 of 255 black but 128 white, and 2 of 3 (170 of 255) white, although these light
    // values lie below the 204 that the sample pictures use: the expected cut here is not that
    // fixed sample.
    const Case cases[] = {
        // Comments between every header value, and in the pixel data.
        {"P1#a\n2#b\n2#c\n1#d\n0\n1 0", "X.\nX.\n"},
        // A comment in place of the whitespace that ends a raw header.
        {Bytes("P4 3 1#c\n\xA0"), "X.X\n"},
        {Bytes("P5 1 1 255#c\r\x7F"), "X\n"},
        // Tabs, CR and no newline at the end; bytes after the image are ignored.
        {"P2\t2\r1\t3\r1 2", "X.\n"},
        {Bytes("P5 2 1 65535 \x7F\xFF\x80\x00P5 junk"), "X.\n"},
        // Leading zeros.
        {"P2 0002 01 00255 0127 0128", "X.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ToString(Parse(c.bytes)), c.art);
    }
}

// --- Bad inputs ------------------------------------------------------------

// The PNG signature and an IHDR chunk with a good CRC.
std::string PngHead(std::uint32_t widthPx, std::uint32_t heightPx, int bitDepth, int colorType)
{
    // The chunk is gathered from its type onward because a PNG CRC covers type and data but not
    // the length field.
    std::string chunk = "IHDR";
    for (std::uint32_t value : {widthPx, heightPx})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk += static_cast<char>(value >> shift & 0xFF);
    chunk += static_cast<char>(bitDepth);
    chunk += static_cast<char>(colorType);
    // Compression, filter and interlace method, all zero.
    chunk += std::string(3, '\0');
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    // Eight signature bytes and the chunk length 13 (4 + 4 + 1 + 1 + 3), most significant byte
    // first. The count 12 is needed because the length holds zeros.
    std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\x0D", 12);
    bytes += chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>(crc >> shift & 0xFF);
    return bytes;
}

// Rows are 11 samples plus a filter byte, 108 bytes for the whole picture, so the compressed data
// fits one IDAT chunk; the size arithmetic in the refusal cases counts on that.
std::string SmallPng()
{
    return MakePng({PNG_COLOR_TYPE_GRAY, 8, false, false}, MainPicture());
}

// The offset of a chunk type in a PNG.
std::size_t ChunkAt(const std::string& png, const char* type)
{
    // A chunk starts with its four-byte length, just before the type. The type must occur in the
    // PNG, and the first match is taken.
    return png.find(type) - 4;
}

TEST(PageImage, RefusesBadInputWithOneClearLine)
{
    const std::string png = SmallPng();
    const std::size_t idat = ChunkAt(png, "IDAT");
    const std::size_t iend = ChunkAt(png, "IEND");
    std::string badCrc = png;
    // Offset 16 is 8 signature bytes, 4 of length and 4 of type.
    badCrc[16] = '\x7F';  // inside IHDR: the width's top byte is no longer what the CRC covers
    std::string zeroWidthPattern = PatternFileBytes(ExpectedImage(TinyPicture()));
    // Zeroing all four bytes of the width field gives 0 in either byte order.
    std::memset(&zeroWidthPattern[12], 0, 4);

    // Columns: input, message.
    struct Case {
        std::string bytes;
        std::string message;
    };
    // 50000 x 50000 is 2.5 billion pixels, over the limit of 2^31; 40000 x 40000 is 1.6 billion,
    // under it, so that case reaches the check on compressed size. There, 12 is the length, type
    // and CRC around the IDAT data. 65536 x 32768 is exactly 2^31 and passes the limit, failing
    // only for its 8192 x 32768 missing bytes. Plain PGM counts a separator and a digit per
    // sample, so 3 samples need 6 characters, and the newline after maxval is among the 4 that
    // remain.
    const Case cases[] = {
        {"", "image is empty"},
        {"hello", "unsupported image: not a pattern file, PNG, PBM, PGM, JPEG, TIFF or PDF"},
        {"P", "unsupported image: not a pattern file, PNG, PBM, PGM, JPEG, TIFF or PDF"},
        {Bytes("P6 1 1 255\n\0\0\0"),
         "unsupported image: PPM (P6); only pattern files, PNG, PBM, PGM, JPEG, TIFF and PDF are read"},
        {"GIF89a", "unsupported image: GIF; only pattern files, PNG, PBM, PGM, JPEG, TIFF and PDF are read"},
        {"\xFF\xD8\xFF\xE0", "JPEG: JPEG datastream contains no image"},
        {Bytes("II*\0"), "TIFF: Cannot read TIFF header"},

        {"\x1BLI", "pattern file: file is truncated: 3 bytes, shorter than the 20-byte header"},
        {zeroWidthPattern, "pattern file: width 0 is not positive"},

        {"\x89PN", "PNG: truncated data"},
        {png.substr(0, 8), "PNG: truncated data"},
        {png.substr(0, idat + 20), "PNG: truncated data"},
        {png.substr(0, iend), "PNG: truncated data"},
        {badCrc, "PNG: IHDR: CRC error"},
        {PngHead(50000, 50000, 1, PNG_COLOR_TYPE_GRAY) + png.substr(idat),
         "PNG: image of 50000 x 50000 pixels is too large (more than 2147483648 pixels)"},
        {PngHead(40000, 40000, 1, PNG_COLOR_TYPE_GRAY) + png.substr(idat),
         "PNG: truncated data: " + std::to_string(iend - idat - 12) +
             " bytes of compressed image data cannot hold 40000 x 40000 pixels"},
        {PngHead(11, 9, 3, PNG_COLOR_TYPE_GRAY) + png.substr(idat), "PNG: Invalid IHDR data"},

        {"P1", "PBM: width missing"},
        {"P1 # only a comment\n", "PBM: width missing"},
        {"P1 x", "PBM: width is not a number (found 'x')"},
        {"P1 -3 2", "PBM: width is not a number (found '-')"},
        {"P1 3x2", "PBM: width 3 is followed by 'x'"},
        {"P1 3", "PBM: height missing"},
        {"P1 0 1", "PBM: width 0 is out of range (1 to 2147483647)"},
        {"P4 2147483648 1", "PBM: width 2147483648 is out of range (1 to 2147483647)"},
        {"P1 1 123456789012345678901234567890",
         "PBM: height 12345678901234567890... is out of range (1 to 2147483647)"},
        {"P1 100000 100000\n", "PBM: image of 100000 x 100000 pixels is too large (more than 2147483648 pixels)"},
        {"P1 1000 1000\n0101", "PBM: truncated data: 1000 x 1000 pixels need at least 1000000 characters, 5 remain"},
        {"P1 2 2\n0 1 1 ", "PBM: truncated data: 3 of 4 pixels"},
        {"P1 2 1\n0 2", "PBM: pixel data holds '2', not 0 or 1"},
        {Bytes("P1 2 1\n0\0"), "PBM: pixel data holds 0x00, not 0 or 1"},
        {"P4 8 2", "PBM: truncated data: no pixel data after the header"},
        {"P4 8 2\n\xAA", "PBM: truncated data: 8 x 2 pixels need 2 bytes, 1 remain"},
        {"P4 65536 32768\n", "PBM: truncated data: 65536 x 32768 pixels need 268435456 bytes, 0 remain"},

        {"P2 2 1", "PGM: maxval missing"},
        {"P2 2 1 0", "PGM: maxval 0 is out of range (1 to 65535)"},
        {"P5 2 1 65536", "PGM: maxval 65536 is out of range (1 to 65535)"},
        {"P2 2 1 255\n0 256", "PGM: sample 256 exceeds maxval 255"},
        {"P2 2 1 255\n0 -1", "PGM: pixel data holds '-', not a decimal number"},
        {"P2 2 1 255\n0 1a", "PGM: pixel data holds 'a', not a decimal number"},
        {"P2 3 1 255\n1 2", "PGM: truncated data: 3 x 1 pixels need at least 6 characters, 4 remain"},
        {"P2 3 1 255\n1 2      ", "PGM: truncated data: 2 of 3 samples"},
        {Bytes("P5 2 1 255\n\0"), "PGM: truncated data: 2 x 1 pixels need 2 bytes, 1 remain"},
        {Bytes("P5 1 1 65535\n\0"), "PGM: truncated data: 1 x 1 pixels need 2 bytes, 1 remain"},
        {Bytes("P5 2 1 1000\n\x03\xE8\x03\xE9"), "PGM: sample 1001 exceeds maxval 1000"},
        {"P5 2 1 9 \x05\x0A", "PGM: sample 10 exceeds maxval 9"},
    };
    for (const Case& c : cases) {
        // Some inputs hold a whole PNG, so the trace is cut to 40 bytes.
        SCOPED_TRACE(c.bytes.substr(0, 40));
        // The whole text must match, including the parts worded by the image libraries. Input that
        // is wrongly accepted gives "", which no case expects.
        EXPECT_EQ(ParseError(c.bytes), c.message);
    }
}

TEST(PageImage, ReadsFilesAndNamesThePathOnlyWhenItCannotOpenThem)
{
    TempDir dir;
    const std::string png = MakePng({PNG_COLOR_TYPE_RGB, 8, false, true}, MainPicture());
    WriteFileBytes(dir.file("page.png"), png);
    WriteFileBytes(dir.file("empty.pbm"), "");
    EXPECT_EQ(ToString(ReadPageImage(dir.file("page.png"))), ToString(ExpectedImage(MainPicture())));

    const auto readError = [](const std::string& path) -> std::string {
        try {
            ReadPageImage(path);
        } catch (const PatternFileError& error) {
            return error.what();
        }
        return "";
    };
    EXPECT_EQ(readError(dir.file("missing.png")), "cannot open " + dir.file("missing.png") +
                                                      ": No such file or directory");
    EXPECT_EQ(readError(dir.path()), "cannot open " + dir.path() + ": Is a directory");
    // Once the file is open the message is the same as for bytes in memory, without the path.
    EXPECT_EQ(readError(dir.file("empty.pbm")), "image is empty");
}

// --- Garbage ---------------------------------------------------------------

// Reads or refuses with a one-line PatternFileError; anything else fails the
// test, naming the input.
void ExpectReadOrRefused(const std::string& bytes, const std::string& what)
{
    try {
        Parse(bytes);
    } catch (const PatternFileError& error) {
        // A refusal must say something and fit on one line; which message it is does not matter
        // here.
        const std::string message = error.what();
        EXPECT_FALSE(message.empty()) << what;
        EXPECT_EQ(message.find('\n'), std::string::npos) << what << ": " << message;
    } catch (const std::exception& error) {
        ADD_FAILURE() << what << ": " << typeid(error).name() << ": " << error.what();
    }
}

TEST(PageImage, SurvivesTruncationsByteFlipsAndRandomBytes)
{
    const std::vector<Sample> samples = AllSamples();
    // The fixed seed makes a failing round repeatable with the same standard library. All rounds
    // draw from this one generator, so adding a sample or a draw changes the input of the later
    // ones.
    std::mt19937 random(20240611);
    // Gives 0 to bound - 1; bound must be at least 1, as bound - 1 would wrap round at 0.
    const auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };

    for (const Sample& sample : samples) {
        // Runs from no bytes to one short of the whole. A cut that loses only a trailing newline
        // may still read, which is why either outcome passes.
        for (std::size_t length = 0; length < sample.bytes.size(); ++length)
            ExpectReadOrRefused(sample.bytes.substr(0, length), sample.name + " cut to " + std::to_string(length));
        for (int round = 0; round < 400; ++round) {
            // Each round damages a new copy, so changes do not pile up.
            std::string bytes = sample.bytes;
            // One to four bytes are overwritten; places may repeat and a new value may equal the
            // old, so fewer may really change.
            const std::size_t flips = 1 + below(4);
            for (std::size_t i = 0; i < flips; ++i)
                bytes[below(bytes.size())] = static_cast<char>(below(256));
            ExpectReadOrRefused(bytes, sample.name + " flipped, round " + std::to_string(round));
        }
    }

    // Random bytes, some behind each format's signature so that they reach its parser.
    const std::string starts[] = {"", "\x1BLIM", "\x89PNG\r\n\x1A\n", "P1", "P2", "P4", "P5", "P4 8 8\n", "P5 4 4 65535\n"};
    for (const std::string& start : starts) {
        for (int round = 0; round < 100; ++round) {
            std::string bytes = start;
            // Lengths of 0 to 299 fall on both sides of what the ready headers need: 8 bytes for
            // "P4 8 8" and 32 for "P5 4 4 65535".
            const std::size_t length = below(300);
            for (std::size_t i = 0; i < length; ++i)
                bytes += static_cast<char>(below(256));
            ExpectReadOrRefused(bytes, "random bytes after '" + start + "', round " + std::to_string(round));
        }
    }
}

} // namespace
