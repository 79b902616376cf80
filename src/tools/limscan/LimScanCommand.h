#pragma once

#include <iosfwd>

// Exit codes of limscan.
enum LimScanExit : int {
    kScanFound = 0,      // a tracking record was recovered
    kScanNotFound = 1,   // the page was read but holds no readable tracking data
    kScanBadInput = 2,   // usage error, or the page or pattern list cannot be read
};

// limscan [--model N --dark 0|1 | --patterns FILE] [--text] [--debug-png FILE] PAGE [PAGE...]
//
// Reads pages (pattern files, or PNG, PBM, PGM, JPEG, TIFF or PDF at 600 dpi
// or scans at 200 to 1200 dpi; every page of a PDF or TIFF) and prints each
// page's tracking record as one JSON line ("read" names its "file" and
// "page", 1 for the first), or with --text as lines for a person; a page
// without one gets a line on `err`. The exit code is the worst of the pages':
// a file that cannot be read (kScanBadInput) over a page without tracking data
// (kScanNotFound).
// Without --model, --dark or --patterns every catalogue cell pair is tried.
int RunLimScan(int count, const char* const* arguments, std::ostream& out, std::ostream& err);
