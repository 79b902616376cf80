#pragma once

#include "patternformat/PageGeometry.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/lattice/ScanResolution.h"
#include "tools/limscan/reading/TrackingRead.h"
#include "tools/imagefile/ImageDecoding.h"
#include "tools/patternfile/PatternFile.h"

#include <vector>

// The shortest image side that can hold a record: one block step at the
// lowest resolution read, shrunk by 3 %. limscan refuses a thinner image
// before it makes it (a 1 x 2^31 - 1 image would take gigabytes).
constexpr std::uint64_t kLeastPageSidePx =
    static_cast<std::uint64_t>(kBlockStepPx * kLeastScanDpi / kPageDpi * 0.97);

// Recovers the tracking record from a page. A page that lies on the image's
// pixel grid (a pattern file, an exact rendering) is read pixel by pixel
// against `candidates`, the cell pairs the page may have been drawn with (one
// when the caller knows them): the pair and the cell phase that fit the page
// best are used. Any other page, or one that does not read so (a photocopy),
// is read as a scan (ScanReader.h). A page that does not read upright is
// read turned back from each other orientation in turn (PageOrientation.h),
// and with its ink grown and thinned (InkChange.h), unless the page is blank
// or there are no cells: each of those ways first on a window of the image on
// its ink (ImageWindow.h), and on the whole image only when the window shows
// the lattice and group maps beyond chance (TrackingRead.h), four times at
// most; so a page that reads no way fails in a few tenths of a second.
// `details`, when given, is what the file gave with the image (PageDetails):
// a grey page's toner coverage, the image's size, is read from by every
// whole-page read at 600 dpi with the ink as given, turned with the page (the
// modules' shares from the coverage where the lattice puts them,
// ScanReader.h; then from the cut image when that gives no record but the
// lattice and cells were found); windows, inked and resampled images read the
// cut page. The coverage is taken over (left empty). An image in
// which no lattice is found at 600 dpi may be a scan at another resolution:
// when its lattice shows one from 200 to 1200 dpi (ScanResolution.h; the
// resolution the file states, when the lattice is found at it), it is
// resampled to 600 dpi (Resampling.h) and read so, and the read reports the
// page's place and scale in the image as
// given and the resolution (TrackingRead::dpi); at 300 dpi and less the single
// dots are gone, and the page reads as a copy; a failure's reason then ends in
// "; read as a N-dpi scan". With a trace, the decisions of the read that is
// reported are noted there, in the image as given turned upright (TurnUpright
// with the read's orientation).
TrackingRead ReadTracking(const PatternImage& image, const std::vector<CellPair>& candidates,
                          ReadTrace* trace = nullptr, PageDetails* details = nullptr);
