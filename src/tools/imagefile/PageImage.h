#pragma once

#include "tools/imagefile/ImageDecoding.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Input of a page to read the tracking data from: a pattern file as the
// renderer writes it, or a scan or rendering of the page saved as PNG, PBM,
// PGM, JPEG, TIFF or PDF. The format is told by the first bytes, not by the
// file name:
//
//   0x1B "LIM"       pattern file, read as it stands
//   0x89 "PNG" ...   PNG of any colour type and bit depth, interlaced or not
//                    (PngFile.h)
//   "P1", "P4"       PBM, plain (ASCII digits) or raw (packed bits); 1 = black
//                    (NetpbmFile.h)
//   "P2", "P5"       PGM, plain or raw, maxval 1 to 65535 (NetpbmFile.h)
//   0xFF 0xD8 0xFF   JPEG, grey, YCbCr or RGB (JpegFile.h)
//   "II*\0", "MM\0*" TIFF, its first page (TiffFile.h)
//   "%PDF-"          PDF, its first page drawn at 600 dpi (PdfFile.h)
//
// Anything but a pattern file is reduced to one bit a pixel: an image of
// black and white (PBM, 1-bit PNG) as it stands, any other cut to toner and
// paper from the levels the page itself shows (GreyCut.h: toner where it
// covers 40 % of a pixel, in the light between the toner and the paper around
// it, as a scanner's or phone's sRGB samples give them; on a page of 0 and
// 255 only, black where 0). PNG colour is reduced to luminance with the
// weights 0.2126 R + 0.7152 G + 0.0722 B (or the file's own cHRM primaries);
// transparent and partly transparent pixels are first laid over white paper.
//
// Limits: PNG, PBM and PGM images of more than 2^31 pixels are refused, as
// are images whose pixels cannot fit in the data that is there (a raw raster
// shorter than its rows, plain data with fewer characters than pixels, PNG
// image data too short to inflate to the rows); both checks come before any
// large allocation.

// Reads an image held in memory; `bytes` may be null when `size` is 0. Never
// reads outside [bytes, bytes + size). Throws PatternFileError with one line
// naming the format and what is wrong, e.g. "PNG: truncated data",
// "PBM: width missing", "PGM: sample 300 exceeds maxval 255",
// "pattern file: file is truncated: 30 of 36 bytes", or
// "unsupported image: not a pattern file, PNG, PBM, PGM, JPEG, TIFF or PDF".
// Safe to call from several threads at once on different inputs.
// An image with a side shorter than `leastSide` is refused before it is
// made ("FORMAT: image of W x H pixels is too small: ..."). The resolution
// the file states for its pixels (ImageDecoding.h: PNG's pHYs, JPEG's JFIF
// density, TIFF's XResolution and YResolution; 0 for the others and a PDF's
// pages, which are drawn) and the toner coverage of a page read in grey
// (GreyCut.h) go to `details` when given.
PatternImage ParsePageImage(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide = 1,
                            PageDetails* details = nullptr);

// Reads the file at `path` whole and parses it as ParsePageImage does; a
// pattern file goes straight into the page. The open never blocks, so a FIFO
// or a device is refused at once. Throws PatternFileError; an open or read
// failure gives "cannot open PATH: REASON" (kind Open) or "cannot read PATH:
// REASON" (kind Read), and only those name the file.
PatternImage ReadPageImage(const std::string& path, std::uint64_t leastSide = 1);

// Every page of the file at `path`, handed to `use` in order until it
// returns false: the one page of every format but PDF and TIFF, whose pages
// come each in turn (a file of more than kMaxPagesPerFile is refused before
// its first), each with its details (ParsePageImage's). Throws as
// ReadPageImage does, "FORMAT: page N: ..." for a later page that cannot be
// read.
void ReadPageImages(const std::string& path, std::uint64_t leastSide, const PageSink& use);
