#pragma once

#include "tools/imagefile/ImageDecoding.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <cstdint>

// Netpbm images reduced to a 1-bit page. `bytes` starts with the two-byte
// magic, which the caller has checked; only the first image of the stream is
// read and bytes after it are ignored. Headers may hold '#' comments up to the
// end of the line; so may the plain pixel data. Sides run from 1 to 2^31 - 1
// and images of more than kMaxImagePixels (ImageDecoding.h) are refused, as
// is pixel data that the rest of the input cannot hold (a raw raster shorter
// than its rows, plain data with fewer characters than pixels), before any
// large allocation. Never reads outside [bytes, bytes + size). Throws
// PatternFileError with one line "PBM: ..." or "PGM: ...", e.g.
// "PBM: width missing" or "PGM: sample 300 exceeds maxval 255".

// PBM, plain ("P1", ASCII digits) or raw ("P4", packed bits); 1 = black.
PatternImage ParsePbm(const std::uint8_t* bytes, std::size_t size, bool plain, std::uint64_t leastSide = 1);

// PGM, plain ("P2") or raw ("P5"), maxval 1 to 65535; raw samples take one
// byte when maxval < 256, else two, most significant first. Samples are
// scaled to 8 bits and cut as grey scans are (GreyCut.h); the coverage goes
// to `details` when given (a PGM states no resolution).
PatternImage ParsePgm(const std::uint8_t* bytes, std::size_t size, bool plain, std::uint64_t leastSide = 1,
                      PageDetails* details = nullptr);
