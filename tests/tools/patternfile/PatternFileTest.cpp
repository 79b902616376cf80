/*
 * Feeds the pattern file reader hand-written bytes, a page saved by the renderer's canvas code and
 * a table of broken files, then checks the bit layout of PatternImage. The narrow file and the
 * broken ones go both through ParsePatternFile from memory and through ReadPatternFile from a
 * temporary file, and the two must agree on the image or on the exact error text. Broken inputs
 * are cut from the good narrow file or built from a raw header whose fields may contradict the
 * data.
 */
#include "tools/patternfile/PatternFile.h"

#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"

#include "tools/patternfile/PatternFileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

// What either reading path reports for a file's bytes: the message, or "" when it reads.
std::string ParseError(const std::string& bytes)
{
    // Other exception types pass through and fail the test, so a bad file must end in
    // PatternFileError.
    try {
        ParsePatternFile(Data(bytes), bytes.size());
    } catch (const PatternFileError& error) {
        return error.what();
    }
    return "";
}

std::string ReadError(const std::string& path)
{
    try {
        ReadPatternFile(path);
    } catch (const PatternFileError& error) {
        return error.what();
    }
    return "";
}

// 33 x 2: a 5-byte row holds x = 32 in its last byte, whose low 7 bits are
// padding; S is 8 bytes x 2 rows, so 6 zero bytes follow the two rows.
const std::string kNarrowFile(
    "\x1B" "LIM"
    "\x14\x00\x00\x00"            // header length 20
    "\x10\x00\x00\x00"            // S = 16
    "\x21\x00\x00\x00"            // width 33
    "\x02\x00\x00\x00"            // height 2
    "\x7F\xBF\xFF\xFE\x7F"        // top row: x = 0, 9, 31, 32 black
    "\xBF\xFF\x7F\xFF\xFF"        // bottom row: x = 1, 16 black
    "\x00\x00\x00\x00\x00\x00",
    36);
// A cleared bit is black and bit 7 is the leftmost pixel: 0xBF in the second byte clears bit 6,
// giving x = 8 + 1 = 9, and 0xFE in the fourth clears bit 0, giving x = 24 + 7 = 31.
const std::set<std::pair<int, int>> kNarrowBlack = {{0, 0}, {9, 0}, {31, 0}, {32, 0}, {1, 1}, {16, 1}};

void ExpectNarrowImage(const PatternImage& image)
{
    // The size checks come first because the row and pixel reads below rely on them; a failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(image.widthPx(), 33);
    ASSERT_EQ(image.heightPx(), 2);
    ASSERT_EQ(image.rowBytes(), 5u);
    // Rows start right after the 20-byte header and lie 5 bytes apart, at 20 and 25. They are not
    // padded one by one: the zeros come after the last row.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.row(0)), 5), kNarrowFile.substr(20, 5));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.row(1)), 5), kNarrowFile.substr(25, 5));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 33; ++x)
            EXPECT_EQ(image.isBlack(x, y), kNarrowBlack.count({x, y}) == 1) << "x " << x << " y " << y;
}

TEST(PatternFile, ReadsANarrowFileBitForBit)
{
    TempDir dir;
    WriteFileBytes(dir.file("narrow.lim"), kNarrowFile);
    ExpectNarrowImage(ReadPatternFile(dir.file("narrow.lim")));
    ExpectNarrowImage(ParsePatternFile(Data(kNarrowFile), kNarrowFile.size()));
}

TEST(PatternFile, ReadsWhatTheRendererWrites)
{
    // Corners, byte and word boundaries of a page-wide canvas.
    const std::vector<std::pair<int, int>> dots = {{0, 0}, {7, 1}, {8, 1}, {31, 2}, {32, 2}, {4959, 0}, {0, 7015},
                                                   {4959, 7015}, {2480, 3508}};
    DibBlock canvas = CreateCanvas(4960, 7016);
    ASSERT_FALSE(canvas.empty());
    for (const auto& [x, y] : dots)
        SetCanvasPixel(canvas.data(), x, y, 0);
    TempDir dir;
    const std::string path = dir.file("page.lim");
    // Widening each char to one UTF-16 unit gives the right path for ASCII names.
    ASSERT_EQ(WriteCanvasFile(canvas.data(), std::u16string(path.begin(), path.end()).c_str()), 1);

    const PatternImage page = ReadPatternFile(path);
    ASSERT_EQ(page.widthPx(), 4960);
    ASSERT_EQ(page.heightPx(), 7016);
    std::size_t black = 0;
    for (int y = 0; y < page.heightPx(); ++y)
        for (int x = 0; x < page.widthPx(); ++x)
            black += page.isBlack(x, y) ? 1 : 0;
    // The count and the loop below work together: each dot must be black, and an equal total
    // leaves no room for a stray black pixel elsewhere.
    EXPECT_EQ(black, dots.size());
    for (const auto& [x, y] : dots)
        EXPECT_TRUE(page.isBlack(x, y)) << "x " << x << " y " << y;
}

struct BadFile {
    const char* name;
    std::string bytes;
    std::string message;
};

std::string WithHeader(std::int32_t widthPx, std::int32_t heightPx, std::uint32_t dataLength, std::size_t dataBytes)
{
    RawPatternHeader header;
    header.widthPx = widthPx;
    header.heightPx = heightPx;
    header.dataLength = dataLength;
    return PatternHeaderBytes(header) + std::string(dataBytes, '\xFF');
}

std::vector<BadFile> BadFiles()
{
    // Size and data length agree here, (33 + 31) / 32 x 4 x 2 = 16, so the magic is the one thing
    // wrong.
    RawPatternHeader wrongMagic;
    wrongMagic.magic = "\x1BLIN";
    wrongMagic.widthPx = 33;
    wrongMagic.heightPx = 2;
    wrongMagic.dataLength = 16;
    RawPatternHeader longHeader = wrongMagic;
    longHeader.magic = std::string("\x1BLIM", 4);
    longHeader.headerLength = 24;

    // Several rows fix the order of the checks: three bytes of text fail on the magic, a right
    // magic alone is truncated, and an oversized image is refused before its absent data is
    // noticed. In the huge case 5000000000 - 4294967296 = 705032704, so the length field equals
    // the product cut to 32 bits and a 32-bit comparison would accept it. For the largest sizes,
    // width + 31 does not fit a signed 32-bit number.
    return {
        {"empty", "", "file is empty"},
        {"wrong magic", PatternHeaderBytes(wrongMagic) + std::string(16, '\0'), "not a pattern file: wrong magic"},
        {"short text", "LIM", "not a pattern file: wrong magic"},
        {"png", std::string("\x89PNG\r\n\x1A\n", 8), "not a pattern file: wrong magic"},
        {"magic only", std::string("\x1BLIM", 4), "file is truncated: 4 bytes, shorter than the 20-byte header"},
        {"header cut", kNarrowFile.substr(0, 19), "file is truncated: 19 bytes, shorter than the 20-byte header"},
        {"header length 24", PatternHeaderBytes(longHeader) + std::string(16, '\0'), "header length 24, expected 20"},
        {"header length 0", kNarrowFile.substr(0, 4) + std::string(4, '\0') + kNarrowFile.substr(8),
         "header length 0, expected 20"},
        {"negative width", WithHeader(-5, 2, 16, 16), "width -5 is not positive"},
        {"zero width", WithHeader(0, 2, 0, 0), "width 0 is not positive"},
        {"negative height", WithHeader(33, -1, 16, 16), "height -1 is not positive"},
        {"zero height", WithHeader(33, 0, 0, 0), "height 0 is not positive"},
        {"data length 100", WithHeader(33, 2, 100, 100),
         "data length 100 does not match width 33 and height 2 (expected 16)"},
        {"unpadded data length", WithHeader(33, 2, 10, 10),
         "data length 10 does not match width 33 and height 2 (expected 16)"},
        {"data length all ones", WithHeader(33, 2, 0xFFFFFFFFu, 16),
         "data length 4294967295 does not match width 33 and height 2 (expected 16)"},
        // 6250 x 4 x 200000 = 5000000000 does not fit the data length field.
        {"huge", WithHeader(200000, 200000, 705032704u, 0),
         "width 200000 and height 200000 are too large: the data would be 5000000000 bytes, more than the "
         "32-bit data length can hold"},
        {"largest sizes", WithHeader(0x7FFFFFFF, 0x7FFFFFFF, 0, 0),
         "width 2147483647 and height 2147483647 are too large: the data would be 576460752034988032 bytes, "
         "more than the 32-bit data length can hold"},
        {"short data", kNarrowFile.substr(0, 30), "file is truncated: 30 of 36 bytes"},
        {"header without data", kNarrowFile.substr(0, 20), "file is truncated: 20 of 36 bytes"},
        {"no zero tail", kNarrowFile.substr(0, 30 + 5), "file is truncated: 35 of 36 bytes"},
        {"extra bytes", kNarrowFile + "more", "file has 4 extra bytes after the data (36 expected, 40 found)"},
    };
}

TEST(PatternFile, RejectsEveryBadFileWithItsReason)
{
    TempDir dir;
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        EXPECT_EQ(ParseError(bad.bytes), bad.message);
        const std::string path = dir.file("bad.lim");
        WriteFileBytes(path, bad.bytes);
        EXPECT_EQ(ReadError(path), bad.message);
    }
}

TEST(PatternFile, NamesTheFileItCannotOpen)
{
    TempDir dir;
    EXPECT_EQ(ReadError(dir.file("missing.lim")), "cannot open " + dir.file("missing.lim") +
                                                      ": No such file or directory");
    // Linux lets a directory be opened for reading and fails at the first read with this reason;
    // the message must still say that it cannot be opened.
    EXPECT_EQ(ReadError(dir.path()), "cannot open " + dir.path() + ": Is a directory");
}

TEST(PatternImage, StartsWhiteAndSetsSinglePixels)
{
    PatternImage image(70, 3);
    ASSERT_EQ(image.rowBytes(), 9u);
    // Padding starts white too: 70 pixels take 9 bytes with 2 spare bits, and all 27 bytes of the
    // three rows read 0xFF.
    EXPECT_EQ(image.bits(), std::vector<std::uint8_t>(27, 0xFF));
    image.setBlack(69, 2, true);
    image.setBlack(8, 0, true);
    image.setBlack(8, 0, false);
    image.setBlack(0, 1, true);
    EXPECT_EQ(image.row(2)[8], 0xFB);  // x = 69 is bit 7 - 5 of the ninth byte
    EXPECT_EQ(image.row(1)[0], 0x7F);
    EXPECT_EQ(image.row(0)[1], 0xFF);
    EXPECT_TRUE(image.isBlack(69, 2));
    EXPECT_FALSE(image.isBlack(68, 2));
    // A zero width is refused by the constructor itself, with invalid_argument and not the
    // PatternFileError that a file with such a width gives.
    EXPECT_THROW(PatternImage(0, 1), std::invalid_argument);
}

} // namespace
