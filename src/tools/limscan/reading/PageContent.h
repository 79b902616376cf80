#pragma once

#include "tools/imagefile/GreyImage.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>

// What a document prints besides the pattern: text, tables, logos, black
// areas, pictures. The pattern's own ink never holds a solid square of
// kContentCorePx pixels but in its markers (13-pixel diamonds in the blocks'
// gutters, which carry no data), so ink that does is the document's. Text of
// 9 pt and up has strokes that wide at 600 dpi.
constexpr std::int32_t kContentCorePx = 6;
// How far beyond that ink the page is given up: a module's dots lie within
// its diamond's reach, so a module whose diamond the content touches is lost
// rather than misread.
constexpr std::int32_t kContentMarginPx = 6;

// The image with the document's content and its margin made paper white, so
// that the lattice is found in the gaps the content leaves (its gutters are
// blank there) and the modules under the content read as blank: lost, which
// their codewords' parity recovers, rather than read as the cells the
// content's ink resembles. Pixels outside the image count as white. An image
// without such ink comes back as it was.
// `corePx` is the core's side for the image at hand: a scan resampled from a
// low resolution draws each of its pixels as several, so that a few of its
// pixels run together into a square that the pattern's ink does not make at
// 600 dpi.
// `coverage`, when given, is the image's toner coverage (the same size): it
// is made paper where the image is.
PatternImage WithoutContent(const PatternImage& image, std::int32_t corePx = kContentCorePx,
                            TonerCoverage* coverage = nullptr);
