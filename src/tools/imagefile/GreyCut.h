#pragma once

#include "tools/imagefile/GreyImage.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>

// Largest image read in grey before it is cut to one bit a pixel: a byte a
// pixel, 1 GiB.
constexpr std::uint64_t kMaxGreyPixels = std::uint64_t{1} << 30;

// An all-white grey image of a size CheckImagePixels() has passed; refuses
// (FailImage) one of more than kMaxGreyPixels, or when there is no memory for it.
GreyImage NewGreyImage(const char* format, std::uint64_t widthPx, std::uint64_t heightPx);

// Reduces a grey scan or photo of a page to toner and paper, one bit a
// pixel, from the levels the page itself shows rather than one fixed cut.
// Samples are taken as sRGB-encoded (ToneCurve.h) and compared as light.
// Over tiles of kCutTilePx pixels the paper's level is the tile's
// kPaperQuantile sample, which follows uneven lighting, a phone's vignetting
// and a copier's grey; a tile that shows no paper (within a black area, or
// lit too little to tell) takes the level of the nearest tile that does. The
// toner's level is the page's kTonerQuantile sample, dimmed with the paper
// wherever the light is less. A pixel is toner where it reflects less than
// kCoverageCut of the way from the toner's level to the paper's: where toner
// covers at least 40 % of it, so that a single dot of a print (60 um across,
// spread by the scanner's blur over a few 42-um pixels) keeps its middle
// pixel, as it does on the sheet; a copier has dropped those dots, and paper
// noise stays far above the cut. A page whose
// paper and toner differ by less than kLeastContrast in reflectance shows no
// print to measure, and is cut at half of full scale. An image of two levels,
// 0 and 255, comes out as before any of this: black where 0. When
// `coverage` is given, it gets each pixel's coverage on that scale (empty for
// a page cut at half scale).
PatternImage CutGreyPage(const char* format, const GreyImage& grey, TonerCoverage* coverage = nullptr);

constexpr int kCutTilePx = 32;
constexpr double kPaperQuantile = 0.9;
constexpr double kTonerQuantile = 0.005;
constexpr double kCoverageCut = 0.6;
constexpr double kLeastContrast = 0.08;
