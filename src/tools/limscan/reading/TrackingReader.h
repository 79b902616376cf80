#pragma once

#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingRead.h"
#include "tools/patternfile/PatternFile.h"

#include <vector>

// Recovers the tracking record from a page. A page that lies on the image's
// pixel grid (a pattern file, an exact rendering) is read pixel by pixel
// against `candidates`, the cell pairs the page may have been drawn with (one
// when the caller knows them): the pair and the cell phase that fit the page
// best are used. Any other page, or one that does not read so (a photocopy),
// is read as a scan (ScanReader.h). A page that does not read upright is
// read turned back from each other orientation in turn (PageOrientation.h),
// unless the page is blank. With a trace, the decisions of the read
// that is reported are noted there, in the image turned upright
// (TurnUpright with the read's orientation).
TrackingRead ReadTracking(const PatternImage& image, const std::vector<CellPair>& candidates,
                          ReadTrace* trace = nullptr);
