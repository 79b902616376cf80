/*
 * Loads a plug-in library, runs its generation entry once and judges the outcome by the output
 * file rather than by anything the call returns. The file's version is taken before and after the
 * call, and a missing or unchanged file counts as failure. The error line then gives the library's
 * own reason if there is one, otherwise a cause worked out from the state of the output path.
 */
#include "assistant/AssistantRun.h"

#include "assistant/AssistantCommandLine.h"
#include "elipGenerateOPS.h"
#include "platform/io/FileVersion.h"
#include "platform/io/Path.h"
#include "platform/system/SharedLibrary.h"
#include "platform/text/TextConversion.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

#ifndef LIM_ASSISTANT_NAME
#define LIM_ASSISTANT_NAME "elipassist64"
#endif
constexpr char kProgram[] = LIM_ASSISTANT_NAME;

// Why a pattern file could not appear at `path`, when the file system tells;
// empty when it does not. For a plug-in library that does not report its
// own reason.
std::string LikelyCause(const Tess::String& path)
{
    if (path.empty())
        return "no output path given (/p=)";
    if (Tess::Path(path).directoryExists())
        return "the output path is a directory";
    // An empty parent, as for a bare file name, stands for the current directory.
    const Tess::String parent = Tess::Path(path).parent().native();
    const Tess::Path directory(parent.empty() ? Tess::String(".") : parent);
    if (!directory.directoryExists())
        return "directory " + std::string(directory.native()) + " does not exist";
    if (!Tess::Platform::folderWritable(directory))
        return "directory " + std::string(directory.native()) + " is not writable";
    return {};
}

// The library's own reason for its last generation's missing file, when it
// reports one.
std::string ReportedFailure(const Tess::Platform::SharedLibrary& library)
{
    const auto report =
        reinterpret_cast<ElipLastGenerationErrorFunction>(library.symbol(ELIP_LAST_GENERATION_ERROR_NAME));
    // The export is optional; without it the empty result makes the caller fall back to
    // LikelyCause.
    if (report == nullptr)
        return {};
    const char* reason = report();
    // Copying into a std::string keeps the text usable after the library is unloaded.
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
    // The entry pointer may be called only while the library stays loaded.
    auto entry = reinterpret_cast<ElipGenerateOPSFunction>(library->symbol(ELIP_GENERATE_OPS_NAME));
    if (entry == nullptr) {
        err << kProgram << ": plug-in library " << libraryPath << " has no export " ELIP_GENERATE_OPS_NAME "\n";
        return kExitNoEntry;
    }

    AssistantValues values;
    Tess::String error;
    // Switches begin at index 2. They are read only after the library and its entry are found, so
    // those failures take precedence over a bad switch.
    if (!ParseSwitches(count - 2, arguments + 2, values, error)) {
        err << kProgram << ": " << error << "\n";
        return kExitUsage;
    }

    const Tess::WString outputPath = Tess::toWide(values.outputPath);
    // Taken before the call so that a file left by an earlier run is not mistaken for new output.
    const Tess::Platform::FileVersion before = Tess::Platform::fileVersionOf(Tess::Path(values.outputPath));
    entry(values.modelIndex, values.darkPattern, values.trackingText.c_str(), outputPath.c_str(),
          values.serialNumber.c_str(), values.extraText.c_str(), values.pageWidth, values.pageHeight,
          values.landscape);
    // Has to precede the reset below, because it calls a function inside the library.
    const std::string reported = ReportedFailure(*library);
    library.reset();

    const Tess::Platform::FileVersion after = Tess::Platform::fileVersionOf(Tess::Path(values.outputPath));
    if (!after.exists || after == before) {
        const std::string cause = reported.empty() ? LikelyCause(values.outputPath) : reported;
        err << kProgram << ": no pattern file written: \"" << values.outputPath << "\""
            << (cause.empty() ? "" : " (" + cause + ")") << "\n";
        return kExitNotWritten;
    }
    return kExitWritten;
}
