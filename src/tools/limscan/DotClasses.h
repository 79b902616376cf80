#pragma once

#include "tools/limscan/ModuleSource.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <vector>

// The ink of one module as a scan shows it, over the inner diamond around
// the module's estimated centre (|dx| + |dy| <= 5).
struct ModuleInk {
    int mass = 0;    // black pixels
    int centre = 0;  // black pixels near the centre (|dx| + |dy| <= 2)
};

// Measures the module centred at image pixel (x, y); pixels outside the
// image count as white.
ModuleInk MeasureModule(const PatternImage& image, std::int32_t x, std::int32_t y);

// How the modules of one page are told apart. The background cells put one
// cluster of dots at each module's centre, the word cells single dots spread
// over it away from the centre, and a copier drops the single dots; blur, dot
// gain and the scanner's threshold change the sizes but not where the ink
// lies. So a module with (nearly) no ink is blank, and the rest split by the
// share of their ink near the centre, at the level that best separates the
// page's own modules (Otsu's method).
struct DotClasses {
    int blankMass = 0;          // at most this many black pixels: blank
    double centreShare = 0;     // share of the ink near the centre at or above which: background
    bool twoKinds = false;      // both kinds of dots were seen; else every inked module is background
};

// Learns the levels from a sample of the page's modules; false when the sample
// holds no inked module.
bool LearnDotClasses(const std::vector<ModuleInk>& sample, DotClasses& classes);

ModuleClass Classify(const DotClasses& classes, const ModuleInk& ink);
