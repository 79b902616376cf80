#pragma once

#include "tools/imagefile/ColourImage.h"
#include "tools/imagefile/GreyImage.h"
#include "tools/imagefile/ImageDecoding.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// PNG files: read into a 1-bit page, written from a page, a grey or a colour
// picture.

// Reads a PNG held in memory, of any colour type and bit depth, interlaced or
// not, reduced to one bit a pixel: colour to luminance with the weights
// 0.2126 R + 0.7152 G + 0.0722 B (or the file's own cHRM primaries),
// transparent and partly transparent pixels laid over white paper, then cut
// to toner and paper from the page's own levels (GreyCut.h); a 1-bit grey
// image without transparency is read straight, black where 0. Images of more
// than kMaxImagePixels (ImageDecoding.h), or other than 1-bit of more than
// kMaxGreyPixels (GreyCut.h), are refused, as are images whose rows
// cannot inflate from the image data there is, before any large allocation.
// Never reads outside [bytes, bytes + size). Throws PatternFileError with one
// line "PNG: ...", e.g. "PNG: truncated data" or libpng's own reason. The
// resolution its pHYs chunk states and the coverage of a grey page go to
// `details` when given.
PatternImage ParsePng(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide = 1,
                      PageDetails* details = nullptr);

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
