#pragma once

#include "tools/limstamp/PageCover.h"

#include <cstddef>
#include <vector>

// A page (1-based) whose own content hides the pattern laid under it.
struct CoveredPage {
    int page = 0;
    PageCovering covering = PageCovering::None;
};

// What a stamping job did.
struct StampReport {
    int pages = 0;
    std::size_t images = 0;  // pattern images in the document, one per page size
    int earlierPatterns = 0;  // images of an earlier stamping, emptied for the new pattern
    // Pages whose own content covers the pattern laid under them; empty when
    // the pattern is drawn over the content.
    std::vector<CoveredPage> coveredPages;
};
