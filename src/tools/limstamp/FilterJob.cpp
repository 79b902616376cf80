#include "tools/limstamp/FilterJob.h"

#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"
#include "tools/limstamp/StampError.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <optional>

namespace {

// The job's options with the printer's defaults behind them.
class JobOptions {
public:
    // A printer description that is named but cannot be read fails the job:
    // printed without its settings, a queue that makes the pattern
    // compulsory would print unprotected.
    explicit JobOptions(const std::string& text)
    {
        if (const char* path = std::getenv("PPD"); path != nullptr && path[0] != '\0')
            printer_ = OpenPrinterDescription(path);
        count_ = cupsParseOptions(text.c_str(), 0, &options_);
    }
    ~JobOptions()
    {
        cupsFreeOptions(count_, options_);
        ClosePrinterDescription(printer_);
    }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    std::optional<std::string> Value(const char* name) const
    {
        if (const std::optional<std::string> value = JobValue(name))
            return value;
        return PrinterDefault(name);
    }

    std::optional<std::string> JobValue(const char* name) const
    {
        if (const char* value = cupsGetOption(name, count_, options_))
            return std::string(value);
        return std::nullopt;
    }

private:
    // The printer description API is the print system's own way for a filter
    // to learn the printer's defaults; its successor only speaks to a
    // scheduler, which a filter does not have.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    static ppd_file_t* OpenPrinterDescription(const char* path)
    {
        errno = 0;
        ppd_file_t* printer = ppdOpenFile(path);
        if (printer != nullptr)
            return printer;
        const int openError = errno;
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        std::string why;
        if (status == PPD_FILE_OPEN_ERROR && openError != 0)
            why = std::strerror(openError);
        else if (status == PPD_FILE_OPEN_ERROR || status == PPD_OK)
            why = "cannot be read";
        else
            why = std::string(ppdErrorString(status)) + (line > 0 ? " on line " + std::to_string(line) : "");
        throw StampError(std::string("printer description ") + path + ": " + why);
    }
    static void ClosePrinterDescription(ppd_file_t* printer)
    {
        if (printer != nullptr)
            ppdClose(printer);
    }
public:
    std::optional<std::string> PrinterDefault(const char* name) const
    {
        if (printer_ == nullptr)
            return std::nullopt;
        const ppd_option_t* option = ppdFindOption(printer_, name);
        if (option == nullptr || option->defchoice[0] == '\0')
            return std::nullopt;
        return std::string(option->defchoice);
    }
#pragma GCC diagnostic pop

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
    ppd_file_t* printer_ = nullptr;
};

// A yes/no option's yes: the printer description's "True", or the
// scheduler's "true", which is how it hands on a job's boolean option.
bool IsYes(const std::optional<std::string>& value)
{
    return value && ::strcasecmp(value->c_str(), kTrueValue) == 0;
}

bool EnvironmentIs(const char* name, const char* value)
{
    const char* text = std::getenv(name);
    return text != nullptr && std::string(text) == value;
}

bool IsRawJob()
{
    return EnvironmentIs("CONTENT_TYPE", kRawContentType) || EnvironmentIs("FINAL_CONTENT_TYPE", kRawFinalContentType);
}

} // namespace

bool IsFilterCall(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 5 && arguments.size() != 6)
        return false;
    const std::string& jobId = arguments[0];
    return !jobId.empty() && jobId.find_first_not_of("0123456789") == std::string::npos;
}

FilterJob ReadFilterJob(const std::vector<std::string>& arguments)
{
    FilterJob job;
    job.jobId = arguments[0];
    job.input = arguments.size() == 6 ? arguments[5] : "-";

    const JobOptions options(arguments[4]);
    const bool enforced = IsYes(options.PrinterDefault(kLimEnforce));
    if (IsRawJob()) {
        if (enforced)
            throw StampError("job " + job.jobId + " would print raw, without the pattern; this queue prints every job "
                             "with the pattern (" + kLimEnforce + "=" + kTrueValue + ")");
        return job;  // printed as it is, which is what raw means
    }
    const std::string lipOn = options.Value(kLipOn).value_or("");
    job.stamp = lipOn == kLipOnValue || enforced;
    if (!job.stamp)
        return job;  // passed through as it is: the pattern's options do not matter
    if (!lipOn.empty() && lipOn != kLipOnValue)
        job.notices.push_back(std::string(kLipOn) + "=" + lipOn + " ignored: this queue prints every job with the pattern (" +
                              kLimEnforce + "=" + kTrueValue + ")");
    job.settings.dark = options.Value(kEnhancedLipDensity).value_or("") == kDensityThick;
    job.settings.overlay = IsYes(options.Value(kLipOverlay));
    job.settings.trackingText = options.Value(kEnhancedLipTrackingData).value_or("");
    job.settings.serialNumber = options.Value(kMfpSerialNo).value_or("");
    if (const std::optional<std::string> model = options.Value(kLimModel)) {
        if (!ParseModelIndex(*model, job.settings.modelIndex))
            throw StampError(std::string(kLimModel) + "=" + *model + " is not a model index 0 to 15");
    }
    job.settings.userName = arguments[1];
    job.settings.extraText = arguments[2];
    return job;
}
