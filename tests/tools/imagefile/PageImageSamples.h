#pragma once

// Small page images in every input format the page reader takes, all drawn
// from ASCII pictures; shared by the page reader's tests and the fuzzer's seed
// corpus.
//
// A picture has four levels, chosen to sit on either side of the cut between
// toner and paper. On a picture of black and white the cut lies at 60 % of
// the light, 8-bit sample 204 under the sRGB curve:
//   '#'  black
//   '+'  dark: just below the cut (grey), dark by luminance though light on
//        average (colour), or black mostly opaque (alpha)
//   '-'  light: just above the cut (grey), light by luminance though dark on
//        average (colour), or black mostly transparent (alpha)
//   ' '  white, or a dark colour that is fully transparent
// so '#' and '+' must read black, '-' and ' ' white.

#include "tools/patternfile/PatternFile.h"

#include "tools/patternfile/PatternFileBytes.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

namespace PageImageSamples {

using Picture = std::vector<std::string>;

// A read image as text: 'X' black, '.' white, rows on lines.
inline std::string ToString(const PatternImage& image)
{
    std::string text;
    for (int y = 0; y < image.heightPx(); ++y) {
        for (int x = 0; x < image.widthPx(); ++x)
            text += image.isBlack(x, y) ? 'X' : '.';
        text += '\n';
    }
    return text;
}

// 11 x 9: a width that leaves padding bits in the last byte of a packed row,
// and large enough that all seven interlace passes hold pixels.
inline const Picture& MainPicture()
{
    static const Picture picture = {
        "## -- ++  #",
        "#+ -  + -# ",
        " #+-  #  -+",
        "--##++  -- ",
        "+ - # + - #",
        "  ##  --++ ",
        "#-+ #-+ #-+",
        " +#- +#- + ",
        "#  +  -  # ",
    };
    return picture;
}

// 3 x 2: interlace passes 2 and 3 are empty.
inline const Picture& TinyPicture()
{
    static const Picture picture = {"#+-", " #-"};
    return picture;
}

inline bool IsDark(char level)
{
    return level == '#' || level == '+';
}

// 0 to 3 for '#', '+', '-', ' '.
inline int LevelIndex(char level)
{
    return level == '#' ? 0 : level == '+' ? 1 : level == '-' ? 2 : 3;
}

inline int WidthOf(const Picture& picture)
{
    return static_cast<int>(picture[0].size());
}

inline int HeightOf(const Picture& picture)
{
    return static_cast<int>(picture.size());
}

// The 1-bit page a picture should read as.
inline PatternImage ExpectedImage(const Picture& picture)
{
    PatternImage image(WidthOf(picture), HeightOf(picture));
    for (int y = 0; y < HeightOf(picture); ++y)
        for (int x = 0; x < WidthOf(picture); ++x)
            image.setBlack(x, y, IsDark(picture[y][x]));
    return image;
}

// --- PNG -------------------------------------------------------------------

struct PngKind {
    int colorType;
    int bitDepth;
    bool transparency;  // a tRNS chunk
    bool interlaced;
};

// The first 8-bit sample above the cut of a picture of black and white.
constexpr unsigned kFirstLightSample = 204;

// A sample of full scale `max` as 8 bits, the larger and the smaller of the
// readers' two ways there: libpng's (the high byte of 16 bits, lower depths
// scaled) and Netpbm's (scaled and rounded).
inline unsigned MostAs8Bits(unsigned max, unsigned sample, bool largest)
{
    const unsigned png = max == 65535 ? sample >> 8 : sample * 255 / max;
    const unsigned pgm = (sample * 255 + max / 2) / max;
    return largest ? std::max(png, pgm) : std::min(png, pgm);
}

// Grey levels of a depth whose full scale is `max`: 0, just below the cut,
// just above it, full; as 8 bits, either way, on their side of the cut.
inline unsigned GreyLevel(unsigned max, int index)
{
    if (index == 0 || index == 3)
        return index == 0 ? 0 : max;
    unsigned below = 0;
    while (below + 1 <= max && MostAs8Bits(max, below + 1, true) < kFirstLightSample)
        ++below;
    unsigned above = max;
    while (above > 0 && MostAs8Bits(max, above - 1, false) >= kFirstLightSample)
        --above;
    return index == 1 ? below : above;
}

struct Rgba {
    unsigned r, g, b, a;  // 0 to 255
};

// Colours by level. Opaque: (255, 60, 255) has luminance 115 but a mean of
// 190; (110, 255, 0) has luminance 206 but a mean of 122. With transparency:
// black at alpha 220 (red composites to 82), black at alpha 40 (composites
// to 215), and dark grey at alpha 0.
constexpr Rgba kOpaqueColours[4] = {{0, 0, 0, 255}, {255, 60, 255, 255}, {110, 255, 0, 255}, {255, 255, 255, 255}};
constexpr Rgba kRgbTransparentColours[4] = {{0, 0, 0, 255}, {255, 60, 255, 255}, {110, 255, 0, 255}, {40, 40, 40, 0}};
constexpr Rgba kAlphaColours[4] = {{0, 0, 0, 255}, {255, 0, 0, 220}, {0, 0, 0, 40}, {40, 40, 40, 0}};
constexpr Rgba kPaletteTransparentColours[4] = {{0, 0, 0, 255}, {255, 60, 255, 255}, {0, 0, 0, 40}, {40, 40, 40, 0}};

// Palette index of a level: spread over the palette, the rest mid grey.
inline unsigned PaletteIndex(int bitDepth, int index)
{
    return static_cast<unsigned>(index) * (((1u << bitDepth) - 1) / 3);
}

// Channel samples of one pixel at the kind's bit depth.
inline std::vector<unsigned> PngSamples(const PngKind& kind, char level)
{
    const int index = LevelIndex(level);
    const unsigned max = (1u << kind.bitDepth) - 1;
    const unsigned scale = max / 255;  // 1 or 257 where colours are given in 8 bits
    switch (kind.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        return {kind.transparency && index == 3 ? max / 8 : GreyLevel(max, index)};
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
        const unsigned alpha[4] = {255, 200, 40, 0};
        return {0, alpha[index] * scale};
    }
    case PNG_COLOR_TYPE_RGB: {
        const Rgba c = kind.transparency ? kRgbTransparentColours[index] : kOpaqueColours[index];
        return {c.r * scale, c.g * scale, c.b * scale};
    }
    case PNG_COLOR_TYPE_RGB_ALPHA: {
        const Rgba c = kAlphaColours[index];
        return {c.r * scale, c.g * scale, c.b * scale, c.a * scale};
    }
    default:
        return {PaletteIndex(kind.bitDepth, index)};
    }
}

inline void AppendSample(std::vector<png_byte>& row, std::size_t& bit, unsigned value, int bitDepth)
{
    for (int b = bitDepth - 1; b >= 0; --b, ++bit) {
        if (bit / 8 >= row.size())
            row.push_back(0);
        if ((value >> b & 1) != 0)
            row[bit / 8] = static_cast<png_byte>(row[bit / 8] | 0x80u >> (bit % 8));
    }
}

struct PngOutput {
    std::string bytes;
};

inline void WritePngBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<PngOutput*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), length);
}

inline void FlushPng(png_structp) {}

// Writes the rows; false on a libpng error. Holds no C++ objects across the jump.
inline bool EncodePng(png_structp png, png_infop info, const PngKind& kind, int widthPx, int heightPx,
                      const png_color* palette, int paletteSize, const png_byte* alphas,
                      const png_color_16* transparent, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(widthPx), static_cast<png_uint_32>(heightPx), kind.bitDepth,
                 kind.colorType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, paletteSize);
    if (kind.transparency)
        png_set_tRNS(png, info, alphas, kind.colorType == PNG_COLOR_TYPE_PALETTE ? paletteSize : 0, transparent);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

// A PNG of the picture; empty if libpng refuses the kind.
inline std::string MakePng(const PngKind& kind, const Picture& picture)
{
    const int widthPx = WidthOf(picture);
    const int heightPx = HeightOf(picture);
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(heightPx));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < heightPx; ++y) {
        std::size_t bit = 0;
        for (int x = 0; x < widthPx; ++x)
            for (unsigned sample : PngSamples(kind, picture[y][x]))
                AppendSample(rows[y], bit, sample, kind.bitDepth);
        rowPointers.push_back(rows[y].data());
    }

    const int paletteSize = kind.colorType == PNG_COLOR_TYPE_PALETTE ? 1 << kind.bitDepth : 0;
    std::vector<png_color> palette(static_cast<std::size_t>(paletteSize), png_color{128, 128, 128});
    std::vector<png_byte> alphas(static_cast<std::size_t>(paletteSize), 255);
    for (int index = 0; index < 4 && paletteSize > 0; ++index) {
        const Rgba c = kind.transparency ? kPaletteTransparentColours[index] : kOpaqueColours[index];
        const unsigned at = PaletteIndex(kind.bitDepth, index);
        palette[at] = png_color{static_cast<png_byte>(c.r), static_cast<png_byte>(c.g), static_cast<png_byte>(c.b)};
        alphas[at] = static_cast<png_byte>(c.a);
    }
    // The transparent colour of grey and RGB images: what ' ' is drawn with.
    png_color_16 transparent{};
    const std::vector<unsigned> clear = PngSamples(kind, ' ');
    transparent.gray = static_cast<png_uint_16>(clear[0]);
    if (kind.colorType == PNG_COLOR_TYPE_RGB) {
        transparent.red = static_cast<png_uint_16>(clear[0]);
        transparent.green = static_cast<png_uint_16>(clear[1]);
        transparent.blue = static_cast<png_uint_16>(clear[2]);
    }

    PngOutput output;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &output, WritePngBytes, FlushPng);
    const bool written = EncodePng(png, info, kind, widthPx, heightPx, palette.data(), paletteSize, alphas.data(),
                                   &transparent, rowPointers.data());
    png_destroy_write_struct(&png, &info);
    return written ? output.bytes : std::string();
}

// --- Netpbm ----------------------------------------------------------------

// PBM with a comment in the header. Plain: the first rows' digits run
// together, later ones are spaced, with a comment line among them. Raw: the
// padding bits of each row are set, which must not matter.
inline std::string MakePbm(bool plain, const Picture& picture)
{
    const int widthPx = WidthOf(picture);
    const int heightPx = HeightOf(picture);
    std::string bytes = std::string(plain ? "P1" : "P4") + "\n# drawn for the tests\n" + std::to_string(widthPx) +
                        " " + std::to_string(heightPx) + "\n";
    for (int y = 0; y < heightPx; ++y) {
        if (plain) {
            for (int x = 0; x < widthPx; ++x) {
                bytes += IsDark(picture[y][x]) ? '1' : '0';
                if (y >= 2)
                    bytes += ' ';
            }
            bytes += y == 4 ? "# halfway\n" : "\n";
        } else {
            unsigned byte = 0;
            int bits = 0;
            for (int x = 0; x < widthPx; ++x) {
                byte = byte << 1 | (IsDark(picture[y][x]) ? 1u : 0u);
                if (++bits == 8) {
                    bytes += static_cast<char>(byte);
                    byte = 0;
                    bits = 0;
                }
            }
            if (bits > 0)
                bytes += static_cast<char>((byte << (8 - bits) | (0xFFu >> bits)) & 0xFFu);
        }
    }
    return bytes;
}

// PGM with a comment in the header; raw samples take two bytes, most
// significant first, when maxval is 256 or more.
inline std::string MakePgm(bool plain, unsigned maxval, const Picture& picture)
{
    const int widthPx = WidthOf(picture);
    const int heightPx = HeightOf(picture);
    std::string bytes = std::string(plain ? "P2" : "P5") + " " + std::to_string(widthPx) + " " +
                        std::to_string(heightPx) + "\n# drawn for the tests\n" + std::to_string(maxval) + "\n";
    for (int y = 0; y < heightPx; ++y) {
        for (int x = 0; x < widthPx; ++x) {
            const unsigned sample = GreyLevel(maxval, LevelIndex(picture[y][x]));
            if (plain) {
                bytes += std::to_string(sample) + (x + 1 < widthPx ? " " : "\n");
            } else {
                if (maxval >= 256)
                    bytes += static_cast<char>(sample >> 8);
                bytes += static_cast<char>(sample & 0xFF);
            }
        }
    }
    return bytes;
}

// --- All of them -----------------------------------------------------------

struct Sample {
    std::string name;
    std::string bytes;
    const Picture* picture;
};

inline std::vector<Sample> AllSamples()
{
    const Picture& main = MainPicture();
    std::vector<Sample> samples;
    samples.push_back({"pattern file", PatternFileBytes(ExpectedImage(main)), &main});

    // Columns: name, colour type, bit depth, tRNS, interlaced, picture.
    struct PngCase {
        const char* name;
        PngKind kind;
        const Picture* picture;
    };
    const PngCase pngs[] = {
        {"PNG grey 1-bit", {PNG_COLOR_TYPE_GRAY, 1, false, false}, &main},
        {"PNG grey 2-bit", {PNG_COLOR_TYPE_GRAY, 2, false, false}, &main},
        {"PNG grey 4-bit", {PNG_COLOR_TYPE_GRAY, 4, false, false}, &main},
        {"PNG grey 8-bit", {PNG_COLOR_TYPE_GRAY, 8, false, false}, &main},
        {"PNG grey 16-bit", {PNG_COLOR_TYPE_GRAY, 16, false, false}, &main},
        {"PNG grey 8-bit tRNS", {PNG_COLOR_TYPE_GRAY, 8, true, false}, &main},
        {"PNG grey 16-bit tRNS", {PNG_COLOR_TYPE_GRAY, 16, true, false}, &main},
        {"PNG grey+alpha 8-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false}, &main},
        {"PNG grey+alpha 16-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false}, &main},
        {"PNG RGB 8-bit", {PNG_COLOR_TYPE_RGB, 8, false, false}, &main},
        {"PNG RGB 16-bit", {PNG_COLOR_TYPE_RGB, 16, false, false}, &main},
        {"PNG RGB 8-bit tRNS", {PNG_COLOR_TYPE_RGB, 8, true, false}, &main},
        {"PNG RGBA 8-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, &main},
        {"PNG RGBA 16-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false}, &main},
        {"PNG palette 2-bit", {PNG_COLOR_TYPE_PALETTE, 2, false, false}, &main},
        {"PNG palette 4-bit", {PNG_COLOR_TYPE_PALETTE, 4, false, false}, &main},
        {"PNG palette 8-bit", {PNG_COLOR_TYPE_PALETTE, 8, false, false}, &main},
        {"PNG palette 2-bit tRNS", {PNG_COLOR_TYPE_PALETTE, 2, true, false}, &main},
        {"PNG palette 8-bit tRNS", {PNG_COLOR_TYPE_PALETTE, 8, true, false}, &main},
        {"PNG grey 1-bit interlaced", {PNG_COLOR_TYPE_GRAY, 1, false, true}, &main},
        {"PNG RGBA 16-bit interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true}, &main},
        {"PNG palette 4-bit tRNS interlaced", {PNG_COLOR_TYPE_PALETTE, 4, true, true}, &main},
        {"PNG grey 8-bit interlaced 3 x 2", {PNG_COLOR_TYPE_GRAY, 8, false, true}, &TinyPicture()},
    };
    for (const PngCase& png : pngs)
        samples.push_back({png.name, MakePng(png.kind, *png.picture), png.picture});

    samples.push_back({"PBM plain", MakePbm(true, main), &main});
    samples.push_back({"PBM raw", MakePbm(false, main), &main});
    samples.push_back({"PGM plain maxval 255", MakePgm(true, 255, main), &main});
    samples.push_back({"PGM plain maxval 1", MakePgm(true, 1, main), &main});
    samples.push_back({"PGM plain maxval 65535", MakePgm(true, 65535, main), &main});
    samples.push_back({"PGM raw maxval 255", MakePgm(false, 255, main), &main});
    samples.push_back({"PGM raw maxval 100", MakePgm(false, 100, main), &main});
    samples.push_back({"PGM raw maxval 65535", MakePgm(false, 65535, main), &main});
    return samples;
}

} // namespace PageImageSamples
