#include "tools/limstamp/LimStampCommand.h"

#include "tools/limstamp/FilterJob.h"
#include "tools/limstamp/PdfOutput.h"
#include "tools/limstamp/StampCommand.h"
#include "tools/limstamp/StampError.h"
#include "tools/limstamp/StampJob.h"

#include <new>

namespace {

std::string Summary(const StampReport& report)
{
    return "stamped " + std::to_string(report.pages) + (report.pages == 1 ? " page" : " pages") + " with " +
           std::to_string(report.images) + (report.images == 1 ? " pattern image" : " pattern images");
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
        StampDocument(request.settings, request.input, request.output);
        return 0;
    } catch (const StampError& error) {
        err << "limstamp: " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "limstamp: out of memory\n";
    }
    return 1;
}

// A print system job: a failure is reported and fails the job, never lost.
int RunFilter(const std::vector<std::string>& arguments, std::ostream& err)
{
    try {
        const FilterJob job = ReadFilterJob(arguments);
        if (!job.stamp) {
            CopyToStandardOutput(job.input);
            return 0;
        }
        const StampReport report = StampDocument(job.settings, job.input, "-");
        err << "INFO: limstamp: job " << job.jobId << ": " << Summary(report) << "\n";
        return 0;
    } catch (const StampError& error) {
        err << "ERROR: limstamp: " << error.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "ERROR: limstamp: out of memory\n";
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
