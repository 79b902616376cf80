/*
 * Reads one pattern file and writes four PNG previews, the page and its simulated photocopy, each
 * at full size and reduced. The arguments are checked first, then the page is read, and only then
 * is the output directory made, so a rejected pattern file leaves no new directory behind. The
 * photocopy is derived from the page in memory, not from the PNG just written.
 */
#include "tools/limview/LimView.h"

#include "tools/imagefile/PngFile.h"
#include "tools/limview/Overview.h"
#include "tools/limview/Photocopy.h"
#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

constexpr const char* kUsage = "usage: limview PAGE.lim OUTDIR";
constexpr std::int32_t kOverviewMaxSidePx = 1200;  // fits a screen

} // namespace

int RunLimView(int count, const char* const* arguments, std::ostream& out, std::ostream& err)
{
    // Help counts only as the sole argument; followed by an output directory, "-h" is taken as a
    // file name.
    if (count == 2 && (std::string(arguments[1]) == "-h" || std::string(arguments[1]) == "--help")) {
        out << kUsage << '\n';
        return kLimViewDone;
    }
    // Refusing empty names here also lets outDir.back() below rely on at least one character.
    if (count != 3 || arguments[1][0] == '\0' || arguments[2][0] == '\0') {
        err << kUsage << '\n';
        return kLimViewUsage;
    }
    const std::string pagePath = arguments[1];
    const std::string outDir = arguments[2];

    // A one-pixel placeholder, as a PatternImage cannot have a side of zero; it is declared
    // outside the try block because the page is needed after it.
    PatternImage page(1, 1);
    try {
        page = ReadPatternFile(pagePath);
    } catch (const PatternFileError& error) {
        switch (error.kind()) {
        case PatternFileError::Kind::Open:
        case PatternFileError::Kind::Read:
            // These already name the file.
            err << "limview: " << error.what() << '\n';
            break;
        // Content errors describe only the bytes, so the path is added here.
        case PatternFileError::Kind::Content:
            err << "limview: " << pagePath << ": " << error.what() << '\n';
            break;
        }
        return kLimViewFailed;
    }

    std::error_code status;
    std::filesystem::create_directories(outDir, status);
    if (status || !std::filesystem::is_directory(outDir)) {
        err << "limview: cannot create the output directory " << outDir << ": "
            << (status ? status.message() : std::string("not a directory")) << '\n';
        return kLimViewFailed;
    }

    try {
        const std::string base = outDir.back() == '/' ? outDir : outDir + "/";
        // The path is printed after its writer returns, so a PNG that failed is not listed.
        const auto write = [&out](const std::string& path, auto&& writer) {
            writer(path);
            out << path << '\n';
        };
        write(base + "page.png", [&page](const std::string& p) { WriteMonoPng(p, page); });
        write(base + "page-overview.png",
              [&page](const std::string& p) { WriteGreyPng(p, MakeOverview(page, kOverviewMaxSidePx)); });
        const PatternImage copy = SimulatePhotocopy(page);
        write(base + "copy.png", [&copy](const std::string& p) { WriteMonoPng(p, copy); });
        write(base + "copy-overview.png",
              [&copy](const std::string& p) { WriteGreyPng(p, MakeOverview(copy, kOverviewMaxSidePx)); });
    } catch (const std::exception& error) {
        err << "limview: " << error.what() << '\n';
        return kLimViewFailed;
    }
    out.flush();
    return kLimViewDone;
}
