// Stand-in plug-in: writes the nine values it receives, one per line, to the
// file named by LIM_RECORD_FILE, and writes a small output file when
// LIM_RECORD_WRITE is set.
#include "elipGenerateOPS.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf16ToAscii(const char16_t* text)
{
    std::string narrow;
    for (; *text; ++text)
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

} // namespace

extern "C" void elipGenerateOPS(int modelIndex, int darkPattern, const char* trackingText, const char16_t* outputPath,
                                const char* serialNumber, const char* extraText, int pageWidth, int pageHeight,
                                int landscape)
{
    const std::string output = Utf16ToAscii(outputPath);
    if (const char* record = std::getenv("LIM_RECORD_FILE")) {
        if (FILE* f = std::fopen(record, "wb")) {
            std::fprintf(f, "%d\n%d\n%s\n%s\n%s\n%s\n%d\n%d\n%d\n", modelIndex, darkPattern, trackingText,
                         output.c_str(), serialNumber, extraText, pageWidth, pageHeight, landscape);
            std::fclose(f);
        }
    }
    if (std::getenv("LIM_RECORD_WRITE") != nullptr) {
        if (FILE* f = std::fopen(output.c_str(), "wb")) {
            std::fputs("pattern", f);
            std::fclose(f);
        }
    }
}
