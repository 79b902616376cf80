#pragma once

#include <cstddef>
#include <vector>

// What a stamping job did.
struct StampReport {
    int pages = 0;
    std::size_t images = 0;  // pattern images in the document, one per page size
    int earlierPatterns = 0;  // images of an earlier stamping, emptied for the new pattern
    // Pages (1-based) whose own content covers the pattern laid under them
    // with an opaque image; empty when the pattern is drawn over the content.
    std::vector<int> coveredPages;
};
