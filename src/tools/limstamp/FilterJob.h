#pragma once

#include "tools/limstamp/StampSettings.h"

#include <string>
#include <vector>

// The print-filter form, as the print system calls a filter:
// `limstamp JOB-ID USER TITLE COPIES OPTIONS [FILE]`, PDF in (FILE, or
// standard input without it), PDF out on standard output.
struct FilterJob {
    bool stamp = false;  // "LipOn" is "On"; otherwise the document passes unchanged
    StampSettings settings;
    std::string input;   // FILE, or "-"
    std::string jobId;
};

// Whether the arguments after the program name are a filter call: five or
// six of them, the first a job number.
bool IsFilterCall(const std::vector<std::string>& arguments);

// Reads the job: its options (OPTIONS, parsed by the print system's own
// library), each falling back to the printer's default in its description
// (the PPD file named by $PPD) and then to the built-in one:
//   LipOn                    "On" stamps; anything else passes the document through
//   EnhancedLIPDensity       "Thick": dark cells; otherwise light
//   EnhancedLIPTrackingData  the tracking text
//   MFPSerialNo              the serial number
//   LimModel                 the model index, 0 to 15 (built-in default 1)
// The record names USER, the job's requesting user, and carries TITLE as its
// extra text. Throws StampError for a model index out of range when the
// job is stamped.
FilterJob ReadFilterJob(const std::vector<std::string>& arguments);
