#pragma once

#include "tools/limstamp/StampSettings.h"

#include <cstddef>
#include <string>

struct StampReport {
    int pages = 0;
    std::size_t images = 0;  // pattern images in the document, one per page size
};

// Lays the pattern under every page of the PDF document at `input` and
// writes the result to `output` ("-" for standard input or output). The
// input is never changed; nothing is written unless every page is stamped.
// Throws StampError.
StampReport StampDocument(const StampSettings& settings, const std::string& input, const std::string& output);
