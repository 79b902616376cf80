#pragma once

#include <iosfwd>

// Exit codes of limview.
enum LimViewExit : int {
    kLimViewDone = 0,    // all four PNGs were written
    kLimViewFailed = 1,  // the pattern file could not be read or a PNG not written
    kLimViewUsage = 2,   // wrong arguments
};

// Runs limview on a command line (arguments[0] is the program):
//
//   limview PAGE.lim OUTDIR
//
// Reads the pattern file and writes into OUTDIR (created when missing):
//   page.png            the page at full size, 1-bit grey, black dots black
//   page-overview.png   the page reduced to at most 1200 pixels on its longer
//                       side, 8-bit grey, each pixel the mean of its box
//   copy.png            the page as a photocopier reproduces it: isolated
//                       black pixels dropped, clusters kept
//   copy-overview.png   the same reduction of the copy
// Prints each path written on `out`, one per line, in that order. On failure
// prints one line on `err`; PNGs completed before the failure stay.
// "-h" or "--help" prints the usage on `out` and returns kLimViewDone.
int RunLimView(int count, const char* const* arguments, std::ostream& out, std::ostream& err);
