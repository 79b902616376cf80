#pragma once

#include "tools/limstamp/StampSettings.h"

#include <string>
#include <vector>

// The queue's own options, read from its printer description only: a job's
// options never change them.
constexpr char kLimEnforce[] = "LimEnforce";  // "True": the pattern is compulsory on this queue
// The job's copier model, a model index.
constexpr char kLimModel[] = "LimModel";
// A job the print system hands on to be printed as it is: its own content
// type ($CONTENT_TYPE) is the raw type, or the type it is to reach the
// printer as ($FINAL_CONTENT_TYPE) is the raw route's, as for a document of
// a type the print system does not know.
constexpr char kRawContentType[] = "application/vnd.cups-raw";
constexpr char kRawFinalContentType[] = "application/octet-stream";

// The print-filter form, as the print system calls a filter:
// `limstamp JOB-ID USER TITLE COPIES OPTIONS [FILE]`, the document in (FILE,
// or standard input without it), the result on standard output.
struct FilterJob {
    bool stamp = false;  // otherwise the document passes unchanged
    StampSettings settings;
    std::string input;   // FILE, or "-"
    std::string jobId;
    // Lines for the job's log about how the options were taken.
    std::vector<std::string> notices;
};

// Whether the arguments after the program name are a filter call: five or
// six of them, the first a job number.
bool IsFilterCall(const std::vector<std::string>& arguments);

// Reads the job: its options (OPTIONS, parsed by the print system's own
// library), each falling back to the printer's default in its description
// (the PPD file named by $PPD) and then to the built-in one:
//   LipOn                    "On" stamps; anything else passes the document through
//   EnhancedLIPDensity       "Thick": dark cells; otherwise light
//   LipOverlay               "True": the pattern over the page's content
//   EnhancedLIPTrackingData  the tracking text
//   MFPSerialNo              the serial number
//   LimModel                 the model index, 0 to 15 (built-in default 1)
// and the queue's LimEnforce, from the description alone: "True" stamps
// every job whatever its LipOn (a notice says the job's "Off" was ignored).
// A job the print system hands on as it is (kRawContentType) passes through
// unchanged, and is refused on a queue that enforces the
// pattern. The record names USER, the job's requesting user, and carries
// TITLE as its extra text. Throws StampError for a model index out of range
// when the job is stamped, and for a raw job on an enforcing queue.
FilterJob ReadFilterJob(const std::vector<std::string>& arguments);
