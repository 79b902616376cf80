// The plug-in library's generation export; its contract is in elipGenerateOPS.h.
#include "elipGenerateOPS.h"

#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"

#include <type_traits>

static_assert(std::is_same_v<decltype(&elipGenerateOPS), ElipGenerateOPSFunction>,
              "the export and its function pointer type must agree");

extern "C" void elipGenerateOPS(int modelIndex, int darkPattern, const char* trackingText, const char16_t* outputPath,
                                const char* serialNumber, const char* extraText, int pageWidth, int pageHeight,
                                int landscape)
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
