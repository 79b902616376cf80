/*
 * Checks the writing of a canvas to a pattern file: its exact bytes, the replacement of an older
 * file, the conversion of the path, and the cases that must fail. The writer returns 1 for a
 * written file and 0 otherwise. Each test works in its own temporary directory, and several
 * compare the whole directory listing, so that a leftover working file would show.
 */
#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"

#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "platform/text/TextConversion.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int WriteTo(const DibBlock& canvas, const std::string& path)
{
    const Tess::WString wide = Tess::toWide(path);
    return WriteCanvasFile(canvas.data(), wide.c_str());
}

// A set, because directory_iterator gives no fixed order and listings are compared as a whole.
std::set<std::string> Entries(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(WriteCanvasFile, NarrowCanvasFileByteForByte)
{
    DibBlock canvas = CreateCanvas(33, 2);
    SetCanvasPixel(canvas.data(), 0, 0, 0);
    SetCanvasPixel(canvas.data(), 9, 0, 0);
    SetCanvasPixel(canvas.data(), 32, 1, 0);
    TempDir dir;
    ASSERT_EQ(WriteTo(canvas, dir.file("p.lim")), 1);

    // Rows are packed to 5 bytes in the file although the canvas stride is 8, so pixels end at
    // byte 30 and six zeros fill up S. The length 36 is passed explicitly because a plain C string
    // would end at the first zero byte.
    const std::string expected(
        "\x1B" "LIM"
        "\x14\x00\x00\x00"            // header length 20
        "\x10\x00\x00\x00"            // S = 8-byte stride x 2 rows
        "\x21\x00\x00\x00"            // width 33
        "\x02\x00\x00\x00"            // height 2
        "\x7F\xBF\xFF\xFF\xFF"        // top row: x = 0 and x = 9 black; x = 32 white, padding bits 1
        "\xFF\xFF\xFF\xFF\x7F"        // bottom row: x = 32 black, padding bits 1
        "\x00\x00\x00\x00\x00\x00",   // zero tail up to S
        36);
    EXPECT_EQ(ReadFileBytes(dir.file("p.lim")), expected);
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"p.lim"});
}

TEST(WriteCanvasFile, WidthOfWholeWordsLeavesNoZeroTail)
{
    // 64 pixels fill two 32-bit words, so packed row and stride are both 8 bytes and the pixels
    // use up S = 8 x 3 = 24.
    DibBlock canvas = CreateCanvas(64, 3);
    SetCanvasPixel(canvas.data(), 63, 2, 0);
    TempDir dir;
    ASSERT_EQ(WriteTo(canvas, dir.file("w.lim")), 1);
    const std::string bytes = ReadFileBytes(dir.file("w.lim"));
    ASSERT_EQ(bytes.size(), 20u + 24u);
    // Every row byte is white but the last one, bottom-right pixel black.
    EXPECT_EQ(bytes.substr(20, 23), std::string(23, '\xFF'));
    // x = 63 is the lowest bit of the last byte in its row, so clearing it turns 0xFF into 0xFE.
    EXPECT_EQ(bytes[43], '\xFE');
}

TEST(WriteCanvasFile, PageSizedCanvasKeepsItsCorners)
{
    DibBlock canvas = CreateCanvas(4960, 7016);
    ASSERT_FALSE(canvas.empty());
    SetCanvasPixel(canvas.data(), 0, 0, 0);
    SetCanvasPixel(canvas.data(), 4959, 7015, 0);
    TempDir dir;
    ASSERT_EQ(WriteTo(canvas, dir.file("a4.lim")), 1);
    const std::string bytes = ReadFileBytes(dir.file("a4.lim"));
    const std::size_t dataBytes = 620u * 7016u;  // ceil(4960 / 32) x 4 = 620 = 4960 / 8: no tail
    ASSERT_EQ(bytes.size(), 20u + dataBytes);
    // The file runs from the top row down, so pixel (0, 0) is in the first data byte and (4959,
    // 7015) in the last, although the DIB itself is bottom-up.
    EXPECT_EQ(bytes[20], '\x7F');
    EXPECT_EQ(bytes[21], '\xFF');
    EXPECT_EQ(bytes[20 + dataBytes - 1], '\xFE');
    EXPECT_EQ(bytes[20 + dataBytes - 2], '\xFF');
}

TEST(WriteCanvasFile, ReplacesAnExistingFileWhole)
{
    TempDir dir;
    const std::string path = dir.file("old.lim");
    // Longer than the new 36 bytes, so writing over it without truncation would leave old bytes at
    // the end.
    WriteFileBytes(path, std::string(1000, 'x'));
    ASSERT_EQ(WriteTo(CreateCanvas(33, 2), path), 1);
    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes.substr(0, 4), "\x1BLIM");
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"old.lim"});
}

TEST(WriteCanvasFile, PathIsConvertedFromUtf16)
{
    TempDir dir;
    const Tess::WString wide = Tess::toWide(dir.path()) + u"/Muster-\u00FC\u6F22.lim";
    ASSERT_EQ(WriteCanvasFile(CreateCanvas(8, 1).data(), wide.c_str()), 1);
    // The two non-ASCII characters are one UTF-16 unit each but take two and three bytes in the
    // UTF-8 file name.
    EXPECT_TRUE(FileExists(dir.file("Muster-\xC3\xBC\xE6\xBC\xA2.lim")));
}

TEST(WriteCanvasFile, UnwritablePathLeavesNothingBehind)
{
    TempDir dir;
    WriteFileBytes(dir.file("plain"), "x");
    fs::create_directory(dir.file("taken.lim"));
    const std::set<std::string> before = Entries(dir.path());
    const std::string cases[] = {
        dir.file("missing/p.lim"),   // no such directory
        dir.file("plain/p.lim"),     // parent is a file
        dir.file("taken.lim"),       // target is a directory: fails at the final rename
        "/proc/p.lim",               // a folder nobody may create files in, whatever the user's rights
    };
    for (const std::string& path : cases) {
        EXPECT_EQ(WriteTo(CreateCanvas(33, 2), path), 0) << path;
        EXPECT_EQ(Entries(dir.path()), before) << path;
        // The listing does not look inside subdirectories, so the directory that was the target is
        // checked separately.
        EXPECT_TRUE(fs::is_empty(dir.file("taken.lim"))) << path;
    }
}

TEST(WriteCanvasFile, RefusesMissingOrNonMonochromeCanvas)
{
    TempDir dir;
    const Tess::WString path = Tess::toWide(dir.file("p.lim"));
    EXPECT_EQ(WriteCanvasFile(nullptr, path.c_str()), 0);
    DibBlock eightBit = CreateCanvas(8, 1);
    // Byte 14 is the low byte of the header's bit count, so the block now claims 8 bits per pixel.
    eightBit[14] = 8;
    EXPECT_EQ(WriteCanvasFile(eightBit.data(), path.c_str()), 0);
    EXPECT_EQ(WriteCanvasFile(CreateCanvas(8, 1).data(), nullptr), 0);
    EXPECT_EQ(WriteCanvasFile(CreateCanvas(8, 1).data(), u""), 0);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
