// The plug-in library's exports.
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"

#define LIM_EXPORT extern "C" __attribute__((visibility("default")))

// Turns one set of job parameters into one pattern file at `outputPath`
// (UTF-16). Texts are zero-terminated UTF-8 and stay owned by the caller.
// Nothing is returned and no exception leaves: the outcome is the file.
LIM_EXPORT void elipGenerateOPS(int modelIndex, int darkPattern, const char* trackingText,
                                const char16_t* outputPath, const char* serialNumber, const char* extraText,
                                int pageWidth, int pageHeight, int landscape)
{
    if (trackingText == nullptr || outputPath == nullptr || serialNumber == nullptr || extraText == nullptr)
        return;
    try {
        GeneratePattern(modelIndex, darkPattern, trackingText, outputPath, serialNumber, extraText, pageWidth,
                        pageHeight, landscape);
    } catch (...) {
        // Generation reports nothing; a failure shows as the missing pattern file.
    }
}
