#pragma once

#include "tools/limstamp/StampReport.h"
#include "tools/limstamp/StampSettings.h"

#include <string>

// Lays the pattern under (or, with `settings.overlay`, over) every page of the PDF document at `input` and
// writes the result to `output` ("-" for standard input or output). The
// input is never changed; nothing is written unless every page is stamped.
// Throws StampError.
StampReport StampDocument(const StampSettings& settings, const std::string& input, const std::string& output);
