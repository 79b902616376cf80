#pragma once

#include "tools/imagefile/ImageDecoding.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <cstdint>

// JPEG files (baseline or progressive, grey, YCbCr or RGB; scanners' and
// phones' output) read into a 1-bit page through libjpeg: the decoder's own
// luminance (0.299 R + 0.587 G + 0.114 B), then cut to toner and paper from
// the page's own levels (GreyCut.h). Images of more than kMaxImagePixels
// (ImageDecoding.h) or kMaxGreyPixels (GreyCut.h), sequential ones whose data
// cannot hold their pixels and progressive ones whose coefficients would pass
// kMaxJpegDecoderBytes are refused from their header, before any large
// allocation, and the decoder's own buffers are held to kMaxJpegDecoderBytes.
// Never reads outside [bytes, bytes + size). Throws PatternFileError with
// one line "JPEG: ...", e.g. "JPEG: truncated data", "JPEG: CMYK images are
// not read" or libjpeg's own reason. The resolution its JFIF header states
// and the coverage of a grey page go to `details` when given.
PatternImage ParseJpeg(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide = 1,
                       PageDetails* details = nullptr);

// The most the decoder may allocate for one image: a progressive page keeps
// all its coefficients, two bytes a pixel and component.
constexpr std::size_t kMaxJpegDecoderBytes = std::size_t{1} << 30;
