// The plug-in library's generation exports; their contract is in elipGenerateOPS.h.
#include "elipGenerateOPS.h"

#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"

#include <new>
#include <type_traits>

// If the export and the pointer type drift apart, the build stops here; otherwise a caller using
// the pointer type would pass its arguments wrongly.
static_assert(std::is_same_v<decltype(&elipGenerateOPS), ElipGenerateOPSFunction>,
              "the export and its function pointer type must agree");
static_assert(std::is_same_v<decltype(&elipLastGenerationError), ElipLastGenerationErrorFunction>,
              "the failure report and its function pointer type must agree");

extern "C" void elipGenerateOPS(int modelIndex, int darkPattern, const char* trackingText, const char16_t* outputPath,
                                const char* serialNumber, const char* extraText, int pageWidth, int pageHeight,
                                int landscape)
{
    // Comes before the argument check, so that a failure recorded there belongs to this
    // generation.
    BeginGeneration();
    // GeneratePattern builds a string view from the path and a string from the serial number, and
    // neither may start from null.
    if (trackingText == nullptr || outputPath == nullptr || serialNumber == nullptr || extraText == nullptr) {
        FailGeneration("a text or the output path is missing (null)");
        return;
    }
    try {
        GeneratePattern(modelIndex, darkPattern, trackingText, outputPath, serialNumber, extraText, pageWidth,
                        pageHeight, landscape);
    } catch (const std::bad_alloc&) {
        // Caught apart from the rest so that running out of memory gets its own message.
        FailGeneration("out of memory");
    } catch (...) {
        // Generation lets no exception out; the failure shows as the missing file.
        FailGeneration("generation failed unexpectedly");
    }
}

extern "C" const char* elipLastGenerationError(void)
{
    // Passes the pointer on as it is; the caller gets no copy of its own.
    return GenerationFailure();
}
