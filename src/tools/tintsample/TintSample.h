#pragma once

#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

// Tint samples: small pieces of the latent-image pattern shown as pictures in
// the enhanced-mode dialog, one for the dark (thick) and one for the light
// (thin) pattern. They are made at build time by the plug-in's own generation
// code, so a picture always matches what the renderer prints.

// A failed step of making a sample; what() is one line naming it.
class TintSampleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Renders the pattern of catalogue model `modelIndex` (0 .. 15) and darkness
// `darkPattern` (non-zero: dark) on a widthPx x heightPx page, through a
// pattern file in a fresh temporary directory that is removed afterwards. The
// tracking, serial and extra texts are empty, and KORAL_LIM_TEST is set in
// the process environment so the tracking record carries no date, time or
// adapter address. Throws TintSampleError (or std::bad_alloc).
PatternImage RenderTintSample(std::int32_t modelIndex, std::int32_t darkPattern, std::int32_t widthPx,
                              std::int32_t heightPx);

// The Windows BMP file of a 1-bit image, little-endian:
//
//   0   14  BITMAPFILEHEADER: 'B' 'M', file size, two reserved zeros, pixel
//           offset 62
//   14  40  BITMAPINFOHEADER as the pattern canvas has it: positive height
//           (rows bottom-up), 1 plane, 1 bit per pixel, no compression,
//           600 dpi
//   54  8   colour 0 black, colour 1 white
//   62      the rows from the bottom of the image up, each padded to 4 bytes
//
// Pixel bits are those of the image (0 = black dot), most significant bit
// leftmost; bits past the width and the padding are 1. Throws TintSampleError
// when the file would not fit the 32-bit size field.
std::string EncodeBmp(const PatternImage& image);

// The tintsample command. Arguments after the program name: MODEL DARK WIDTH
// HEIGHT OUT.bmp, with MODEL 0 .. 15, DARK 0 or 1 and positive sizes. Writes
// OUT.bmp in one step (replacing any file of that name) and returns 0; a bad
// argument gives a one-line message and the usage on `err` and returns 2; any
// other failure gives one line on `err` and returns 1.
int RunTintSample(int argc, const char* const* argv, std::ostream& err);
