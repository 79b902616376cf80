#pragma once

#include "tools/imagefile/GreyImage.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

// What the PNG and Netpbm readers share: the size limits, the page they read
// into and the one-line failure.

// Largest PNG or Netpbm image accepted, in pixels: 256 MiB as a 1-bit page.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 31;

// Largest side of an image, in pixels: a page's sides are 32-bit.
constexpr std::uint64_t kMaxImageSide = std::numeric_limits<std::int32_t>::max();

// Throws PatternFileError "FORMAT: WHAT", e.g. "PNG: truncated data".
[[noreturn]] void FailImage(const char* format, const std::string& what);

// An image size as messages show it: "WIDTH x HEIGHT".
std::string ImageSizeText(std::uint64_t widthPx, std::uint64_t heightPx);

// Refuses (FailImage) an image of more than kMaxImagePixels pixels, or one
// with a side shorter than `leastSide` (a reader that needs that much to find
// anything says so before the image is made); both sides must already be at
// most kMaxImageSide.
void CheckImagePixels(const char* format, std::uint64_t widthPx, std::uint64_t heightPx,
                      std::uint64_t leastSide = 1);

// An all-white page of a size CheckImagePixels() has passed; refuses
// (FailImage) when there is no memory for it.
PatternImage NewWhiteImage(const char* format, std::uint64_t widthPx, std::uint64_t heightPx);

// The units a file may state its resolution in.
enum class ResolutionUnit { None, Inch, Centimetre, Metre };

// The resolution a file states, pixels per inch (the mean of its two axes),
// from its pixels per `unit` along x and y; 0 when it states none: no unit
// (an aspect ratio only), or a value that is not positive and finite.
double StatedDpi(double perUnitX, double perUnitY, ResolutionUnit unit);

// What a file gives with a page besides its pixels: the resolution it states
// for them (StatedDpi), and for a page read in grey how much of each pixel
// toner covers (GreyCut.h; empty for images of black and white).
struct PageDetails {
    double statedDpi = 0;
    TonerCoverage coverage;
};

// Where the readers of files of several pages (PDF, TIFF) hand each page, in
// order, with its details; it returns false when it wants no more.
using PageSink = std::function<bool(PatternImage&& page, PageDetails&& details)>;

// The first page a reader of several pages gives: `readPages` is called
// with a sink that keeps the first page and wants no more; its details go
// to `details` when given.
PatternImage FirstPage(const std::function<void(const PageSink&)>& readPages, PageDetails* details = nullptr);

// The most pages read from one file: a file of more is refused before its
// first page is drawn, so that a read's time stays bounded.
constexpr int kMaxPagesPerFile = 100;
