#pragma once

#include "tools/patternfile/PatternFile.h"

#include <string>
#include <vector>

// The pages of a CUPS raster stream written for a one-bit black printer (as
// Ghostscript's gstoraster writes it for the shipped raster printer), each
// as an image whose black pixels are the printer's dots. A stream of another
// colour space or depth fails the calling test and gives no page.
std::vector<PatternImage> ReadRasterPages(const std::string& path);
