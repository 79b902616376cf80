#pragma once

#include "tools/imagefile/ImageDecoding.h"
#include "tools/patternfile/PatternFile.h"

#include <cstddef>
#include <cstdint>

// PDF files (a scan-to-PDF file, a printed document) read into a 1-bit page:
// the first page rendered by poppler at kPdfRenderDpi in 8-bit grey without
// anti-aliasing, then cut to toner and paper from the page's own levels
// (GreyCut.h). A scan held at a lower resolution comes out enlarged, which the reader
// measures as it measures any scan. A page that would render to more than
// kMaxImagePixels (ImageDecoding.h) is refused before it is drawn. Throws
// PatternFileError with one line "PDF: ...", poppler's own reason where it
// gives one.
PatternImage ParsePdf(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide = 1);

// Every page of the PDF, each drawn as ParsePdf draws the first, handed to
// `use` in order until it returns false. A document of more than
// kMaxPagesPerFile pages (ImageDecoding.h) is refused before any page is drawn.
void ParsePdfPages(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide,
                   const PageSink& use);

// The resolution a PDF page is drawn at: the pattern's own.
constexpr double kPdfRenderDpi = 600.0;
