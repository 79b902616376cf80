#pragma once

#include "tools/limview/Overview.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, rows top down, three bytes a pixel.
struct ColourImage {
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::vector<std::uint8_t> pixels;  // widthPx x heightPx x 3
};

// PNG output. Each file is written under a temporary name in the target's
// directory and renamed into place once complete (without waiting for the
// disk), so an existing file is replaced whole and a failure leaves neither a
// partial PNG nor the temporary file. Files get mode 0666 less the umask.
// Failures throw std::runtime_error with one line "cannot write PATH: REASON".

// The page at full size as a 1-bit greyscale PNG. PNG's 1-bit grey order is
// the pattern file's own (most significant bit leftmost, 0 black), so rows go
// out unchanged.
void WriteMonoPng(const std::string& path, const PatternImage& image);

// An 8-bit greyscale PNG.
void WriteGreyPng(const std::string& path, const GreyImage& image);

// An 8-bit RGB PNG.
void WriteColourPng(const std::string& path, const ColourImage& image);
