// Pages as scanners deliver them, JPEG and TIFF, made from a page by
// ImageMagick and read back as limscan reads a file.
#include "tools/MagickConvert.h"
#include "tools/PdfByHand.h"
#include "tools/imagefile/PageImage.h"
#include "tools/imagefile/PngFile.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cmath>
#include <cstdio>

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

// Where two pages differ first ("" where they do not): their sizes, or the
// first pixel, row by row.
std::string FirstDifference(const PatternImage& a, const PatternImage& b)
{
    if (a.widthPx() != b.widthPx() || a.heightPx() != b.heightPx())
        return std::to_string(a.widthPx()) + " x " + std::to_string(a.heightPx()) + " against " +
               std::to_string(b.widthPx()) + " x " + std::to_string(b.heightPx());
    for (std::int32_t y = 0; y < a.heightPx(); ++y)
        for (std::int32_t x = 0; x < a.widthPx(); ++x)
            if (a.isBlack(x, y) != b.isBlack(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

// Pixels of `drawn` that match no pixel of `page` within one pixel of their
// place, across or down: a renderer's image scaling may take a column or a
// row twice or leave one out where the image's pixels meet the page's.
std::size_t PixelsFurtherThanOne(const PatternImage& drawn, const PatternImage& page)
{
    std::size_t count = 0;
    for (std::int32_t y = 0; y < drawn.heightPx(); ++y)
        for (std::int32_t x = 0; x < drawn.widthPx(); ++x) {
            bool near = false;
            for (std::int32_t dy = -1; dy <= 1 && !near; ++dy)
                for (std::int32_t dx = -1; dx <= 1 && !near; ++dx) {
                    const std::int32_t px = x + dx, py = y + dy;
                    near = px >= 0 && py >= 0 && px < page.widthPx() && py < page.heightPx() &&
                           page.isBlack(px, py) == drawn.isBlack(x, y);
                }
            count += near ? 0 : 1;
        }
    return count;
}

// A page of 1800 x 2400 pixels (model 12, dark cells) carrying `text`,
// written by the assistant to `path`.
void WritePage(const std::string& path, const std::string& text, std::int32_t widthPx = 1800,
               std::int32_t heightPx = 2400)
{
    const ProgramResult run = RunProgram({ELIPASSIST, LIMPACK, "/m=12", "/d=1", "/w=" + std::to_string(widthPx),
                                          "/h=" + std::to_string(heightPx), "/s=" + text, "/p=" + path},
                                         {{"KORAL_LIM_TEST", ""}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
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
        EXPECT_EQ(FirstDifference(ReadPageImage(dir.file(c.file)), page), "");
    }
}

TEST(ScannerFiles, TheResolutionAFileStatesIsGivenWithItsPage)
{
    TempDir dir;
    WriteMonoPng(dir.file("page.png"), Squares());
    // PNG keeps pixels per metre (300 dpi is stored as 11811), JPEG and TIFF
    // per inch or centimetre; a PNG without pHYs and a PGM state nothing.
    const struct {
        const char* file;
        std::vector<std::string> operations;
        double dpi;
    } cases[] = {
        {"inch.png", {"-units", "PixelsPerInch", "-density", "300"}, 300},
        {"centimetre.png", {"-colorspace", "Gray", "-units", "PixelsPerCentimeter", "-density", "236.22"}, 600},
        {"none.png", {"-colorspace", "Gray", "-define", "png:exclude-chunk=pHYs"}, 0},
        {"inch.jpg", {"-colorspace", "Gray", "-units", "PixelsPerInch", "-density", "300"}, 300},
        {"centimetre.jpg", {"-colorspace", "Gray", "-units", "PixelsPerCentimeter", "-density", "40"}, 101.6},
        {"inch.tif", {"-monochrome", "-compress", "Group4", "-units", "PixelsPerInch", "-density", "400x200"}, 300},
        {"centimetre.tif", {"-colorspace", "Gray", "-units", "PixelsPerCentimeter", "-density", "47.244"}, 120},
        {"page.pgm", {"-colorspace", "Gray", "-units", "PixelsPerInch", "-density", "300"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Convert(dir.file("page.png"), c.operations, dir.file(c.file));
        std::vector<double> stated;
        ReadPageImages(dir.file(c.file), 1, [&](PatternImage&&, PageDetails&& details) {
            stated.push_back(details.statedDpi);
            return true;
        });
        ASSERT_EQ(stated.size(), 1u);
        EXPECT_NEAR(stated[0], c.dpi, 0.01);
    }
}

TEST(ScannerFiles, StatedResolutionsInEveryUnit)
{
    const struct {
        double x, y;
        ResolutionUnit unit;
        double dpi;
    } cases[] = {
        {300, 300, ResolutionUnit::Inch, 300},       {400, 200, ResolutionUnit::Inch, 300},
        {118.11, 118.11, ResolutionUnit::Centimetre, 300}, {23622, 23622, ResolutionUnit::Metre, 600},
        {2, 1, ResolutionUnit::None, 0},             {0, 300, ResolutionUnit::Inch, 0},
        {-300, 300, ResolutionUnit::Inch, 0},        {std::nan(""), 300, ResolutionUnit::Inch, 0},
        {HUGE_VAL, 300, ResolutionUnit::Inch, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(StatedDpi(c.x, c.y, c.unit), c.dpi, 0.01) << c.x << " x " << c.y;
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
    // 30000 x 30000 pixels, within the sizes read, over the page's few bytes:
    // refused before its grey image (900 MB) is made.
    huge.replace(frame + 5, 4, "\x75\x30\x75\x30");
    WriteFileBytes(dir.file("claims.jpg"), huge);
    // The same claim in a progressive JPEG, whose coefficients (1.8 GB) are refused from its header.
    Convert(dir.file("page.png"), {"-colorspace", "Gray", "-interlace", "JPEG"}, dir.file("progressive.jpg"));
    std::string progressive = ReadFileBytes(dir.file("progressive.jpg"));
    const std::size_t progressiveFrame = progressive.find("\xFF\xC2");
    ASSERT_NE(progressiveFrame, std::string::npos);
    progressive.replace(progressiveFrame + 5, 4, "\x75\x30\x75\x30");
    WriteFileBytes(dir.file("claims-progressive.jpg"), progressive);
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"short.jpg", "JPEG: truncated data"},
        {"header.jpg", "JPEG: "},
        {"huge.jpg", "JPEG: "},
        {"claims.jpg", "JPEG: truncated data: "},
        {"claims-progressive.jpg", "JPEG: progressive image of 30000 x 30000 pixels needs more than"},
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
    WritePage(page, "Scan 07");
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


// A scan-to-PDF file as scanners write it: each page one 1-bit image of the
// page at `dpi`, Flate-compressed, filling the page. `pages` pages, all the
// same image.
std::string ScanToPdf(const PatternImage& scan, int dpi, int pages = 1)
{
    const std::size_t rowBytes = static_cast<std::size_t>(scan.widthPx() + 7) / 8;
    std::string raw(rowBytes * static_cast<std::size_t>(scan.heightPx()), '\0');
    for (std::int32_t y = 0; y < scan.heightPx(); ++y)
        for (std::int32_t x = 0; x < scan.widthPx(); ++x)
            if (!scan.isBlack(x, y))  // DeviceGray at one bit: 1 is white
                raw[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 8] |=
                    static_cast<char>(0x80 >> (x % 8));
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);

    const double widthPt = scan.widthPx() * 72.0 / dpi, heightPt = scan.heightPx() * 72.0 / dpi;
    std::vector<std::string> objects;  // object i + 1
    std::string kids;
    for (int p = 0; p < pages; ++p)
        kids += std::to_string(4 + 2 * p) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    objects.push_back("<< /Type /XObject /Subtype /Image /Width " + std::to_string(scan.widthPx()) + " /Height " +
                      std::to_string(scan.heightPx()) + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter " +
                      "/FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed +
                      "\nendstream");
    char size[128];
    std::snprintf(size, sizeof size, "%.4f 0 0 %.4f 0 0 cm", widthPt, heightPt);
    const std::string content = std::string("q ") + size + " /Im Do Q";
    for (int p = 0; p < pages; ++p) {
        char box[128];
        std::snprintf(box, sizeof box, "[0 0 %.4f %.4f]", widthPt, heightPt);
        objects.push_back(std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + box +
                          " /Resources << /XObject << /Im 3 0 R >> >> /Contents " + std::to_string(5 + 2 * p) +
                          " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    return PdfOfObjects(objects);
}

TEST(ScannerFiles, AScanToPdfFileGivesItsFirstPageAtThePatternsResolution)
{
    TempDir dir;
    const PatternImage page = Squares();
    WriteFileBytes(dir.file("scan.pdf"), ScanToPdf(page, 600));
    WriteFileBytes(dir.file("scan300.pdf"), ScanToPdf(page, 300));
    WriteFileBytes(dir.file("thousand.pdf"), ScanToPdf(page, 600, 1000));
    // Drawn, not copied: within a pixel of the page.
    const PatternImage drawn = ReadPageImage(dir.file("scan.pdf"));
    ASSERT_EQ(drawn.widthPx(), page.widthPx());
    ASSERT_EQ(drawn.heightPx(), page.heightPx());
    EXPECT_EQ(PixelsFurtherThanOne(drawn, page), 0u);
    // A 300-dpi scan comes out twice as large, each pixel a square of four.
    const PatternImage enlarged = ReadPageImage(dir.file("scan300.pdf"));
    ASSERT_EQ(enlarged.widthPx(), 2 * page.widthPx());
    ASSERT_EQ(enlarged.heightPx(), 2 * page.heightPx());
    bool same = true;
    for (std::int32_t y = 0; y < enlarged.heightPx(); ++y)
        for (std::int32_t x = 0; x < enlarged.widthPx(); ++x)
            same = same && enlarged.isBlack(x, y) == page.isBlack(x / 2, y / 2);
    EXPECT_TRUE(same);

    const std::string pdf = ReadFileBytes(dir.file("scan.pdf"));
    WriteFileBytes(dir.file("short.pdf"), pdf.substr(0, 9));
    WriteFileBytes(dir.file("empty.pdf"), "%PDF-1.4\n%%EOF\n");
    for (const char* bad : {"short.pdf", "empty.pdf"}) {
        SCOPED_TRACE(bad);
        const std::string error = ReadError(dir.file(bad));
        EXPECT_EQ(error.rfind("PDF: ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // A read's time stays bounded: a file of too many pages is refused whole.
    EXPECT_EQ(ReadError(dir.file("thousand.pdf")), "PDF: 1000 pages, more than the 100 read from one file");
}

// The record from a page given as a scan-to-PDF file of its 600-dpi image.
TEST(ScannerFiles, LimscanReadsTheRecordFromAScanToPdfFile)
{
    TempDir dir;
    const std::string page = dir.file("page.lim");
    WritePage(page, "Scan 08");
    WriteFileBytes(dir.file("scan.pdf"), ScanToPdf(ReadPageImage(page), 600));
    const ProgramResult read = RunProgram({LIMSCAN, dir.file("scan.pdf")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(nlohmann::json::parse(read.out).value("tracking_text", ""), "Scan 08");
}

// Several files, and every page of a PDF and of a TIFF: one line each, in
// order, naming its file and page; a file that cannot be read is named and
// the exit code is the worst of all.
TEST(ScannerFiles, LimscanReadsEveryPageOfEveryFileOneLineEach)
{
    TempDir dir;
    std::vector<std::string> texts = {"Page one", "Page two", "Page three"};
    std::vector<PatternImage> pages;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string page = dir.file("page" + std::to_string(i) + ".lim");
        WritePage(page, texts[i], 1200, 1600);
        pages.push_back(ReadPageImage(page));
        WriteMonoPng(dir.file("page" + std::to_string(i) + ".png"), pages.back());
    }
    // A TIFF of the last two pages, a PDF of the first.
    WriteFileBytes(dir.file("one.pdf"), ScanToPdf(pages[0], 600));
    Convert(dir.file("page1.png"), {dir.file("page2.png"), "-compress", "Group4"}, dir.file("two.tif"));
    WriteFileBytes(dir.file("broken.jpg"), "\xFF\xD8\xFF");

    const ProgramResult read = RunProgram({LIMSCAN, dir.file("two.tif"), dir.file("broken.jpg"), dir.file("one.pdf")});
    EXPECT_EQ(read.exitCode, 2) << read.err;
    const std::vector<std::string> lines = OutputLines(read.out);
    ASSERT_EQ(lines.size(), 3u) << read.out << read.err;
    const struct {
        std::string file;
        int page;
        std::string text;
    } expected[] = {{dir.file("two.tif"), 1, "Page two"}, {dir.file("two.tif"), 2, "Page three"},
                    {dir.file("one.pdf"), 1, "Page one"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const nlohmann::json record = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(record["read"].value("file", ""), expected[i].file);
        EXPECT_EQ(record["read"].value("page", 0), expected[i].page);
        EXPECT_EQ(record.value("tracking_text", ""), expected[i].text);
    }
    EXPECT_EQ(read.err, "limscan: " + dir.file("broken.jpg") + ": JPEG: JPEG datastream contains no image\n");
}

} // namespace
