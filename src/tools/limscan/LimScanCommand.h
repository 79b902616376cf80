#pragma once

#include <iosfwd>

// Exit codes of limscan.
enum LimScanExit : int {
    kScanFound = 0,      // a tracking record was recovered
    kScanNotFound = 1,   // the page was read but holds no readable tracking data
    kScanBadInput = 2,   // usage error, or the page or pattern list cannot be read
};

// limscan [--model N --dark 0|1 | --patterns FILE] [--text] PAGE
//
// Reads a page (pattern file, or PNG, PBM or PGM at 600 dpi or a scan at 200
// to 1200 dpi) and prints the tracking record as one JSON object, or with
// --text as lines for a person.
// Without --model, --dark or --patterns every catalogue cell pair is tried.
int RunLimScan(int count, const char* const* arguments, std::ostream& out, std::ostream& err);
