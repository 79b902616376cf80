// Pages as scanners deliver them, JPEG and TIFF, made from a page by
// ImageMagick and read back as limscan reads a file.
#include "tools/MagickConvert.h"
#include "tools/imagefile/PageImage.h"
#include "tools/imagefile/PngFile.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Squares of 16 pixels in a 2-by-2 tiling with a black border: JPEG's 8 x 8
// blocks fall inside one colour, so that even JPEG gives every pixel back.
PatternImage Squares()
{
    PatternImage page(256, 160);
    for (std::int32_t y = 0; y < page.heightPx(); ++y)
        for (std::int32_t x = 0; x < page.widthPx(); ++x)
            page.setBlack(x, y, ((x / 16 + y / 16) % 2 == 0) || x < 16 || y < 16);
    return page;
}

bool SamePixels(const PatternImage& a, const PatternImage& b)
{
    if (a.widthPx() != b.widthPx() || a.heightPx() != b.heightPx())
        return false;
    for (std::int32_t y = 0; y < a.heightPx(); ++y)
        for (std::int32_t x = 0; x < a.widthPx(); ++x)
            if (a.isBlack(x, y) != b.isBlack(x, y))
                return false;
    return true;
}

// The message ReadPageImage gives for a file, or "" when it reads it.
std::string ReadError(const std::string& path)
{
    try {
        ReadPageImage(path);
        return "";
    } catch (const PatternFileError& error) {
        return error.what();
    }
}

TEST(ScannerFiles, JpegAndTiffOfEveryKindScannersWriteGiveThePagesPixels)
{
    TempDir dir;
    const PatternImage page = Squares();
    WriteMonoPng(dir.file("page.png"), page);
    const struct {
        const char* file;
        std::vector<std::string> operations;
    } cases[] = {
        {"grey.jpg", {"-colorspace", "Gray", "-quality", "90"}},
        {"colour.jpg", {"-type", "TrueColor", "-quality", "90"}},
        {"progressive.jpg", {"-colorspace", "Gray", "-interlace", "JPEG", "-quality", "90"}},
        {"g4.tif", {"-monochrome", "-compress", "Group4"}},
        {"grey-lzw.tif", {"-colorspace", "Gray", "-depth", "8", "-compress", "LZW"}},
        {"colour-zip.tif", {"-type", "TrueColor", "-compress", "Zip"}},
        {"grey16.tif", {"-colorspace", "Gray", "-depth", "16"}},
        {"alpha.tif", {"-type", "TrueColorAlpha"}},
        {"big-endian.tif", {"-endian", "MSB", "-colorspace", "Gray"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Convert(dir.file("page.png"), c.operations, dir.file(c.file));
        EXPECT_EQ(ReadError(dir.file(c.file)), "");
        EXPECT_TRUE(SamePixels(ReadPageImage(dir.file(c.file)), page));
    }
}

TEST(ScannerFiles, DamagedOrHugeFilesAreRefusedWithTheirReason)
{
    TempDir dir;
    WriteMonoPng(dir.file("page.png"), Squares());
    Convert(dir.file("page.png"), {"-colorspace", "Gray", "-quality", "90"}, dir.file("page.jpg"));
    Convert(dir.file("page.png"), {"-colorspace", "Gray", "-compress", "LZW"}, dir.file("page.tif"));
    Convert(dir.file("page.png"), {"-colorspace", "CMYK", "-quality", "90"}, dir.file("cmyk.jpg"));
    const std::string jpeg = ReadFileBytes(dir.file("page.jpg"));
    const std::string tiff = ReadFileBytes(dir.file("page.tif"));
    WriteFileBytes(dir.file("short.jpg"), jpeg.substr(0, jpeg.size() / 2));
    WriteFileBytes(dir.file("header.jpg"), jpeg.substr(0, 3));
    WriteFileBytes(dir.file("short.tif"), tiff.substr(0, 64));
    // The frame header (SOF) claims 65535 x 65535 pixels.
    std::string huge = jpeg;
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, "\xFF\xFF\xFF\xFF");
    WriteFileBytes(dir.file("huge.jpg"), huge);
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"short.jpg", "JPEG: truncated data"},
        {"header.jpg", "JPEG: "},
        {"huge.jpg", "JPEG: "},
        {"cmyk.jpg", "JPEG: CMYK images are not read"},
        {"short.tif", "TIFF: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string error = ReadError(dir.file(c.file));
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// limscan reads a page's record from its scan saved as JPEG or as TIFF as it
// does from PNG.
TEST(ScannerFiles, LimscanReadsTheRecordFromJpegAndTiffScans)
{
    TempDir dir;
    const std::string page = dir.file("page.lim");
    ASSERT_EQ(RunProgram({ELIPASSIST, LIMPACK, "/m=12", "/d=1", "/w=1800", "/h=2400", "/s=Scan 07", "/p=" + page},
                         {{"KORAL_LIM_TEST", ""}})
                  .exitCode,
              0);
    ASSERT_EQ(RunProgram({LIMVIEW, page, dir.file("view")}).exitCode, 0);
    Convert(dir.file("view/page.png"), {"-colorspace", "Gray", "-quality", "92"}, dir.file("scan.jpg"));
    Convert(dir.file("view/page.png"), {"-monochrome", "-compress", "Group4"}, dir.file("scan.tif"));
    for (const char* scan : {"scan.jpg", "scan.tif"}) {
        SCOPED_TRACE(scan);
        const ProgramResult read = RunProgram({LIMSCAN, dir.file(scan)});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(nlohmann::json::parse(read.out).value("tracking_text", ""), "Scan 07");
    }
}

} // namespace
