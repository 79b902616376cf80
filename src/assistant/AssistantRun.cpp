#include "assistant/AssistantRun.h"

#include "assistant/AssistantCommandLine.h"
#include "elipGenerateOPS.h"
#include "platform/io/Path.h"
#include "platform/system/SharedLibrary.h"
#include "platform/text/TextConversion.h"

#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#ifndef LIM_ASSISTANT_NAME
#define LIM_ASSISTANT_NAME "elipassist64"
#endif
constexpr char kProgram[] = LIM_ASSISTANT_NAME;

// What identifies one version of a file: a replaced or rewritten file differs.
struct FileVersion {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    off_t size = 0;

    bool operator==(const FileVersion& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec && size == o.size;
    }
};

FileVersion VersionOf(const Tess::String& path)
{
    FileVersion version;
    struct stat info {};
    if (!path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        version.exists = true;
        version.device = info.st_dev;
        version.inode = info.st_ino;
        version.modified = info.st_mtim;
        version.size = info.st_size;
    }
    return version;
}

// Why a pattern file could not appear at `path`, when the file system tells;
// empty when it does not. For a plug-in library that does not report its
// own reason.
std::string LikelyCause(const Tess::String& path)
{
    if (path.empty())
        return "no output path given (/p=)";
    struct stat target {};
    if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return "the output path is a directory";
    const Tess::String directory = Tess::Path(path).parent().native();
    const char* dir = directory.empty() ? "." : directory.c_str();
    struct stat info {};
    if (stat(dir, &info) != 0 || !S_ISDIR(info.st_mode))
        return std::string("directory ") + dir + " does not exist";
    if (access(dir, W_OK) != 0)
        return std::string("directory ") + dir + " is not writable";
    return {};
}

// The library's own reason for its last generation's missing file, when it
// reports one.
std::string ReportedFailure(const Tess::Platform::SharedLibrary& library)
{
    const auto report =
        reinterpret_cast<ElipLastGenerationErrorFunction>(library.symbol(ELIP_LAST_GENERATION_ERROR_NAME));
    if (report == nullptr)
        return {};
    const char* reason = report();
    return reason != nullptr ? std::string(reason) : std::string();
}

} // namespace

int RunAssistant(int count, const char* const* arguments, std::ostream& err)
{
    if (count < 2) {
        err << "usage: " << kProgram
            << " PLUGIN [/m=MODEL] [/d=DARK] [/s=TRACKING] [/p=OUTPUT] [/n=SERIAL] [/j=EXTRA]"
               " [/w=WIDTH] [/h=HEIGHT] [/o=LANDSCAPE]\n";
        return kExitUsage;
    }

    const char* libraryPath = arguments[1];
    std::string why;
    std::unique_ptr<Tess::Platform::SharedLibrary> library = Tess::Platform::SharedLibrary::load(libraryPath, why);
    if (!library) {
        err << kProgram << ": cannot load plug-in library " << libraryPath << ": " << why << "\n";
        return kExitLoadFailed;
    }
    auto entry = reinterpret_cast<ElipGenerateOPSFunction>(library->symbol(ELIP_GENERATE_OPS_NAME));
    if (entry == nullptr) {
        err << kProgram << ": plug-in library " << libraryPath << " has no export " ELIP_GENERATE_OPS_NAME "\n";
        return kExitNoEntry;
    }

    AssistantValues values;
    Tess::String error;
    if (!ParseSwitches(count - 2, arguments + 2, values, error)) {
        err << kProgram << ": " << error << "\n";
        return kExitUsage;
    }

    const Tess::WString outputPath = Tess::toWide(values.outputPath);
    const FileVersion before = VersionOf(values.outputPath);
    entry(values.modelIndex, values.darkPattern, values.trackingText.c_str(), outputPath.c_str(),
          values.serialNumber.c_str(), values.extraText.c_str(), values.pageWidth, values.pageHeight,
          values.landscape);
    const std::string reported = ReportedFailure(*library);
    library.reset();

    const FileVersion after = VersionOf(values.outputPath);
    if (!after.exists || after == before) {
        const std::string cause = reported.empty() ? LikelyCause(values.outputPath) : reported;
        err << kProgram << ": no pattern file written: \"" << values.outputPath << "\""
            << (cause.empty() ? "" : " (" + cause + ")") << "\n";
        return kExitNotWritten;
    }
    return kExitWritten;
}
