#include "tools/imagefile/PngFile.h"

#include "tools/imagefile/PageImageSamples.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using PageImageSamples::ToString;

PatternImage ReadBack(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);
    return ParsePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// 11 x 3, a width that leaves padding bits in the last byte of a 1-bit row.
constexpr const char* kArt = "X.........X\n"
                             ".XX..X..XX.\n"
                             "....XXX....\n";
constexpr std::int32_t kWidthPx = 11;
constexpr std::int32_t kHeightPx = 3;

bool ArtBlack(std::int32_t x, std::int32_t y)
{
    return kArt[y * (kWidthPx + 1) + x] == 'X';
}

PatternImage MonoArt()
{
    PatternImage image(kWidthPx, kHeightPx);
    for (std::int32_t y = 0; y < kHeightPx; ++y)
        for (std::int32_t x = 0; x < kWidthPx; ++x)
            image.setBlack(x, y, ArtBlack(x, y));
    return image;
}

// Black pixels a little below the reader's half-way split, white ones a little above.
GreyImage GreyArt()
{
    GreyImage image{kWidthPx, kHeightPx, {}};
    for (std::int32_t y = 0; y < kHeightPx; ++y)
        for (std::int32_t x = 0; x < kWidthPx; ++x)
            image.pixels.push_back(ArtBlack(x, y) ? 120 : 136);
    return image;
}

// Black pixels magenta, white ones green: luminance tells them apart, where
// the mean of the channels would read them the other way.
ColourImage ColourArt()
{
    constexpr std::uint8_t kMagenta[3] = {220, 60, 220};
    constexpr std::uint8_t kGreen[3] = {40, 200, 40};
    ColourImage image{kWidthPx, kHeightPx, {}};
    for (std::int32_t y = 0; y < kHeightPx; ++y)
        for (std::int32_t x = 0; x < kWidthPx; ++x) {
            const std::uint8_t* colour = ArtBlack(x, y) ? kMagenta : kGreen;
            image.pixels.insert(image.pixels.end(), colour, colour + 3);
        }
    return image;
}

TEST(PngFile, WrittenPicturesReadBackAsTheSamePage)
{
    // Columns: name, writer of the art to a path.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
    };
    const Case cases[] = {
        {"mono", [](const std::string& path) { WriteMonoPng(path, MonoArt()); }},
        {"grey", [](const std::string& path) { WriteGreyPng(path, GreyArt()); }},
        {"colour", [](const std::string& path) { WriteColourPng(path, ColourArt()); }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".png");
        c.write(path);
        EXPECT_EQ(ToString(ReadBack(path)), kArt);
        c.write(path);  // an existing file is replaced whole
        EXPECT_EQ(ToString(ReadBack(path)), kArt);
    }
    EXPECT_EQ(DirectoryEntries(dir.path()).size(), 3u);
}

TEST(PngFile, WriteFailureNamesThePathAndLeavesNothing)
{
    TempDir dir;
    const std::string path = dir.file("missing/page.png");
    try {
        WriteMonoPng(path, MonoArt());
        ADD_FAILURE() << "wrote " << path;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + path + ": No such file or directory");
    }
    EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
}

} // namespace
