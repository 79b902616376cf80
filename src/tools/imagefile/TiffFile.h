#pragma once

#include "tools/imagefile/ImageDecoding.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <cstdint>

// TIFF files (a page: any bit depth, photometric and compression
// libtiff reads, 1-bit CCITT G4 scans among them) read into a 1-bit page:
// alpha laid over white paper, luminance 0.2126 R + 0.7152 G + 0.0722 B, then
// cut to toner and paper from the page's own levels (GreyCut.h). The page is
// decoded whole as 8-bit RGBA, so images of more than kMaxTiffPixels are
// refused from their header; libtiff's single allocations are held to the
// same size. Never reads outside [bytes, bytes + size). Throws
// PatternFileError with one line "TIFF: ...", libtiff's own reason where it
// gives one. The resolution the page states (XResolution and YResolution)
// and the coverage of a grey page go to `details` when given.
PatternImage ParseTiff(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide = 1,
                       PageDetails* details = nullptr);

// Every page (directory) of the TIFF, each read as ParseTiff reads the first,
// handed to `use` in order until it returns false. A file of more than
// kMaxPagesPerFile pages (ImageDecoding.h) is refused before any is read.
void ParseTiffPages(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide,
                    const PageSink& use);

// The largest TIFF page read: 1 GiB as RGBA (an A4 page at 1200 dpi is half of it).
constexpr std::uint64_t kMaxTiffPixels = std::uint64_t{1} << 28;
