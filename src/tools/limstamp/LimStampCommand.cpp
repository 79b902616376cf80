#include "tools/limstamp/LimStampCommand.h"

#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"
#include "tools/limstamp/FilterJob.h"
#include "tools/limstamp/PdfOutput.h"
#include "tools/limstamp/StampCommand.h"
#include "tools/limstamp/StampError.h"
#include "tools/limstamp/StampJob.h"

#include <new>

namespace {

// The print system reads a filter's messages line by line from one pipe that
// every filter of the job writes to: a line goes out whole, in one write, so
// that another filter's line cannot land inside it.
void PutLine(std::ostream& err, const std::string& line)
{
    err << line + "\n" << std::flush;
}

std::string Summary(const StampReport& report)
{
    std::string summary = "stamped " + std::to_string(report.pages) + (report.pages == 1 ? " page" : " pages") +
                          " with " + std::to_string(report.images) +
                          (report.images == 1 ? " pattern image" : " pattern images");
    if (report.earlierPatterns > 0)
        summary += ", replacing " + std::to_string(report.earlierPatterns) +
                   (report.earlierPatterns == 1 ? " earlier pattern image" : " earlier pattern images");
    return summary;
}

// One line for each page whose own content hides the pattern laid under it;
// `remedy` names the way to draw it on top.
void WarnCoveredPages(const StampReport& report, const std::string& prefix, const std::string& remedy,
                      std::ostream& err)
{
    for (const CoveredPage& covered : report.coveredPages)
        PutLine(err, prefix + "page " + std::to_string(covered.page) + ": " + CoveringText(covered.covering) +
                         " covers the page and hides the pattern under it; " + remedy + " draws the pattern on top");
}

int RunStandalone(const std::vector<std::string>& arguments, std::ostream& err)
{
    StampRequest request;
    try {
        request = ParseStampCommand(arguments);
    } catch (const UsageError& error) {
        err << "limstamp: " << error.what() << "\n" << kStampUsage;
        return 2;
    }
    try {
        const StampReport report = StampDocument(request.settings, request.input, request.output);
        WarnCoveredPages(report, "limstamp: warning: ", "--overlay", err);
        return 0;
    } catch (const StampError& error) {
        PutLine(err, std::string("limstamp: ") + error.what());
    } catch (const std::bad_alloc&) {
        PutLine(err, "limstamp: out of memory");
    }
    return 1;
}

// A print system job: a failure is reported and fails the job, never lost.
int RunFilter(const std::vector<std::string>& arguments, std::ostream& err)
{
    try {
        const FilterJob job = ReadFilterJob(arguments);
        const std::string prefix = "WARNING: limstamp: job " + job.jobId + ": ";
        for (const std::string& notice : job.notices)
            PutLine(err, prefix + notice);
        if (!job.stamp) {
            CopyToStandardOutput(job.input);
            return 0;
        }
        const StampReport report = StampDocument(job.settings, job.input, "-");
        WarnCoveredPages(report, prefix, std::string(kLipOverlay) + "=" + kTrueValue, err);
        PutLine(err, "INFO: limstamp: job " + job.jobId + ": " + Summary(report));
        return 0;
    } catch (const StampError& error) {
        PutLine(err, std::string("ERROR: limstamp: ") + error.what());
    } catch (const std::bad_alloc&) {
        PutLine(err, "ERROR: limstamp: out of memory");
    }
    return 1;
}

} // namespace

int RunLimStamp(const std::vector<std::string>& arguments, std::ostream& err)
{
    if (IsFilterCall(arguments))
        return RunFilter(arguments, err);
    return RunStandalone(arguments, err);
}
