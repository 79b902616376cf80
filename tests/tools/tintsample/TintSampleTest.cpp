/*
 * Runs the tintsample program as a child process and checks the BMP it writes, or the error text
 * and exit code it gives. MakePicture runs the tool and returns the file as a Bmp, whose accessors
 * read the header fields straight from the bytes. GenerateReference renders the same model, shade
 * and size in this process, and the picture must match that page pixel for pixel. Counts of black
 * pixels then compare the dark and light form of each model, and refused or failed runs must leave
 * no file behind.
 */
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "common/ByteOrder.h"
#include "platform/text/TextConversion.h"
#include "support/RunProgram.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tools/patternfile/PatternFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The size the dialog's pictures are made at.
constexpr std::int32_t kPictureWidth = 240;
constexpr std::int32_t kPictureHeight = 160;

// A BMP file as tintsample writes it, with the fields the tests look at.
struct Bmp {
    std::string bytes;

    const std::uint8_t* at(std::size_t offset) const
    {
        return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
    }
    std::int32_t width() const { return static_cast<std::int32_t>(ReadLe32(at(18))); }
    std::int32_t height() const { return static_cast<std::int32_t>(ReadLe32(at(22))); }
    std::size_t stride() const { return (static_cast<std::size_t>(width()) + 31) / 32 * 4; }
    // Bit of pixel (x, y), origin top-left: rows are stored bottom-up.
    bool bit(std::int32_t x, std::int32_t y) const
    {
        // Pixels start after 14 bytes of file header, 40 of info header and 8 of colour table.
        // With 37 rows of 8 bytes, y = 0 is the last stored row at 62 + 36 x 8 = 350 and y = 36
        // the first at 62.
        const std::size_t row = 62 + static_cast<std::size_t>(height() - 1 - y) * stride();
        // Bit 7 is the leftmost pixel, so x = 10 is mask 0x20 of byte 1; a set bit picks the
        // second colour, white. An x past the width but inside the stride reads a padding bit.
        return (*at(row + static_cast<std::size_t>(x) / 8) & (0x80u >> (x % 8))) != 0;
    }
};

// Runs tintsample with its temporary files confined to a directory of the
// test's own, checks that it succeeded and left nothing behind there or
// beside the picture, and returns the picture.
Bmp MakePicture(std::int32_t model, std::int32_t dark, std::int32_t width, std::int32_t height)
{
    TempDir out;
    TempDir scratch;
    const ProgramResult run = RunProgram(
        {TINTSAMPLE, std::to_string(model), std::to_string(dark), std::to_string(width), std::to_string(height),
         out.file("sample.bmp")},
        {{"TMPDIR", scratch.path()}});
    // These are EXPECTs since ASSERT cannot be used in a function that returns a value; after a
    // failure the code goes on to read the picture.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(DirectoryEntries(out.path()), std::vector<std::string>{"sample.bmp"});
    EXPECT_EQ(DirectoryEntries(scratch.path()), std::vector<std::string>{});
    return {ReadFileBytes(out.file("sample.bmp"))};
}

// The pattern generation itself renders the same page, with the texts the tool passes.
PatternImage GenerateReference(std::int32_t model, std::int32_t dark, std::int32_t width, std::int32_t height)
{
    ScopedEnv testSwitch{"KORAL_LIM_TEST", ""};
    TempDir dir;
    const Tess::WString path = Tess::toWide(dir.file("page.lim"));
    GeneratePattern(model, dark, "", path.c_str(), "", "", width, height, 0);
    return ReadPatternFile(dir.file("page.lim"));
}

std::int32_t BlackPixels(const Bmp& bmp)
{
    std::int32_t black = 0;
    for (std::int32_t y = 0; y < bmp.height(); ++y)
        for (std::int32_t x = 0; x < bmp.width(); ++x)
            black += bmp.bit(x, y) ? 0 : 1;
    return black;
}

} // namespace

TEST(TintSampleTest, PictureIsABottomUpBlackAndWhiteBmpOfThePatternPixels)
{
    struct Case {
        std::int32_t model, dark, width, height;
    };
    // The dialog's two pictures, and an odd size whose rows end mid-byte and need padding.
    const Case cases[] = {{12, 1, kPictureWidth, kPictureHeight}, {12, 0, kPictureWidth, kPictureHeight},
                          {3, 1, 61, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " dark " << c.dark << ", " << c.width << " x "
                                        << c.height);
        const Bmp bmp = MakePicture(c.model, c.dark, c.width, c.height);
        const std::size_t stride = (static_cast<std::size_t>(c.width) + 31) / 32 * 4;
        const std::size_t imageBytes = stride * static_cast<std::size_t>(c.height);
        // Checked first and fatally, because the reads below use fixed offsets and pixel offsets
        // derived from the header. A 61 x 37 picture has a stride of 8 and so 62 + 8 x 37 = 358
        // bytes.
        ASSERT_EQ(bmp.bytes.size(), 62 + imageBytes);

        // File header, info header, colour table.
        EXPECT_EQ(bmp.bytes.substr(0, 2), "BM");
        EXPECT_EQ(ReadLe32(bmp.at(2)), bmp.bytes.size());
        EXPECT_EQ(ReadLe32(bmp.at(6)), 0u);
        EXPECT_EQ(ReadLe32(bmp.at(10)), 62u);
        EXPECT_EQ(ReadLe32(bmp.at(14)), 40u);
        EXPECT_EQ(bmp.width(), c.width);
        EXPECT_EQ(bmp.height(), c.height);  // positive: bottom-up
        EXPECT_EQ(ReadLe16(bmp.at(26)), 1);  // planes
        EXPECT_EQ(ReadLe16(bmp.at(28)), 1);  // bits per pixel
        EXPECT_EQ(ReadLe32(bmp.at(30)), 0u);  // no compression
        EXPECT_EQ(ReadLe32(bmp.at(34)), imageBytes);
        EXPECT_EQ(ReadLe32(bmp.at(46)), 0u);  // colours used: both
        // Entry 0 is black and entry 1 white, each as blue, green, red and a zero byte; the length
        // 8 is given because the text holds zero bytes.
        EXPECT_EQ(bmp.bytes.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));

        // Every pixel is the pattern's; bits past the width and padding are white.
        const PatternImage page = GenerateReference(c.model, c.dark, c.width, c.height);
        ASSERT_EQ(page.widthPx(), c.width);
        ASSERT_EQ(page.heightPx(), c.height);
        std::int32_t mismatches = 0;
        for (std::int32_t y = 0; y < c.height; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x)
                mismatches += bmp.bit(x, y) == !page.isBlack(x, y) ? 0 : 1;
            // For width 61 the stride holds 64 bits, so x = 61 to 63 must be white; for 240 it
            // holds 256, so x = 240 to 255.
            for (std::int32_t x = c.width; x < static_cast<std::int32_t>(stride * 8); ++x)
                mismatches += bmp.bit(x, y) ? 0 : 1;
        }
        EXPECT_EQ(mismatches, 0);
        // Two blank pages would match as well, so some black is required.
        EXPECT_GT(BlackPixels(bmp), 0);
    }
}

TEST(TintSampleTest, DarkPatternIsThickerThanLightForEveryModel)
{
    for (std::int32_t model = 0; model < 16; ++model) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        const std::int32_t thick = BlackPixels(MakePicture(model, 1, kPictureWidth, kPictureHeight));
        const std::int32_t thin = BlackPixels(MakePicture(model, 0, kPictureWidth, kPictureHeight));
        EXPECT_GT(thin, 0);
        EXPECT_GT(thick, thin);
    }
}

TEST(TintSampleTest, BadArgumentsAreUsageErrorsAndFailuresExitOne)
{
    TempDir dir;
    const std::string out = dir.file("sample.bmp");
    // The folder in this path is not created, so the arguments pass and the write fails.
    const std::string missing = dir.file("missing/sample.bmp");
    const std::string usage = "usage: tintsample MODEL DARK WIDTH HEIGHT OUT.bmp\n";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string err;
    };
    // Exit code 2 goes with the usage text and means the arguments were refused; 1 is a failure
    // while working, with the reason alone. The '24O' ends in a letter O: a number followed by
    // other characters must be refused, not cut to 24.
    const Case cases[] = {
        {{}, 2, usage},
        {{"12", "1", "240", "160"}, 2, usage},
        {{"12", "1", "240", "160", out, "extra"}, 2, usage},
        {{"16", "1", "240", "160", out}, 2, "tintsample: MODEL must be a model index 0 to 15, not '16'\n" + usage},
        {{"12", "2", "240", "160", out}, 2, "tintsample: DARK must be 0 (light) or 1 (dark), not '2'\n" + usage},
        {{"12", "1", "24O", "160", out}, 2,
         "tintsample: WIDTH must be a positive number of pixels, not '24O'\n" + usage},
        {{"12", "1", "240", "-160", out}, 2,
         "tintsample: HEIGHT must be a positive number of pixels, not '-160'\n" + usage},
        {{"12", "1", "240", "160", ""}, 2, "tintsample: OUT.bmp must not be empty\n" + usage},
        {{"12", "1", "240", "160", missing}, 1, "tintsample: cannot write " + missing + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{TINTSAMPLE};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProgramResult run = RunProgram(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        // Holds for exit code 1 too: the failed write may leave neither a picture nor the absent
        // folder.
        EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{});
    }
}
