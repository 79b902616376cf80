/*
 * Turns one set of job parameters into a pattern, either as a file or as a canvas in memory. Both
 * routes share the same preparation, which encodes the texts and fetches two dot-cell lists, and
 * differ in the renderer they then call. A caller drawing several pages prepares once and passes
 * the same prepared object to each page's rendering. Failures are reported through FailGeneration,
 * and rendering must not follow a preparation that returned false.
 */
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"

#include "patternformat/DotCellCatalogue.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/generation/ModelTable.h"
#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "plugins/latentimagemarkpack/generation/ToAnsi.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"
#include "plugins/latentimagemarkpack/renderer/RenderPipeline.h"
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"
#include "platform/io/Path.h"
#include "platform/text/TextConversion.h"

#include <string>
#include <string_view>

namespace {

// The extra text's slot keeps 64 bytes; generation passes one byte fewer (63).
constexpr std::size_t kExtraTextLimit = TrackingRecord::kExtraBytes - 1;

// The cells from the pattern list file beside the output.
bool CellsFromPatternList(const Tess::Path& patternList, std::int32_t modelIndex, std::int32_t darkPattern,
                          PatternCells& cells)
{
    // An index the table lacks becomes an empty identifier here. A section that is not found gives
    // empty lists and still counts as success, whereas the catalogue route refuses such an index.
    const ModelTable models = BuildModelTable();
    std::string problem;
    if (LookupPatternList(patternList, ModelIdentifier(models, modelIndex), darkPattern, cells, problem))
        return true;
    FailGeneration("pattern list file " + std::string(patternList.native().c_str()) + ": " + problem);
    return false;
}

// The cells from the built-in catalogue.
bool CellsFromCatalogue(std::int32_t modelIndex, std::int32_t darkPattern, PatternCells& cells)
{
    CataloguePair pair;
    if (!LookupCatalogue(modelIndex, darkPattern, pair)) {
        // No cells for this model: no page rather than one without protection.
        FailGeneration("model index " + std::to_string(modelIndex) + " is outside 0 to " +
                       std::to_string(kCatalogueModels - 1));
        return false;
    }
    cells.remaining = ParseDotCellString(pair.remaining);
    cells.vanishing = ParseDotCellString(pair.vanishing);
    return true;
}

} // namespace

bool PrepareGeneration(std::int32_t modelIndex, std::int32_t darkPattern, const char* trackingText,
                       const char* serialNumber, const char* extraText, const Tess::Path* patternList,
                       PreparedGeneration& prepared)
{
    prepared.trackingText = toAnsi(trackingText);
    prepared.serialNumber = serialNumber;
    prepared.extraText = toAnsi(extraText);
    // The cut comes after the conversion because the limit counts code page bytes, not UTF-8
    // bytes. For example, 40 double-byte characters make 80 bytes; 63 are kept, which is 31 whole
    // characters and the first byte of the next.
    if (prepared.extraText.size() > kExtraTextLimit)
        prepared.extraText.resize(kExtraTextLimit);  // may split a double-byte character, as the slot expects bytes
    // A pattern list that was given but fails ends the preparation; the catalogue is not tried as
    // a second choice.
    return patternList != nullptr ? CellsFromPatternList(*patternList, modelIndex, darkPattern, prepared.cells)
                                  : CellsFromCatalogue(modelIndex, darkPattern, prepared.cells);
}

DibBlock RenderPreparedPattern(PreparedGeneration& prepared, std::int32_t pageWidth, std::int32_t pageHeight,
                               std::int32_t landscape)
{
    // The renderer gets pointers into `prepared`, so it must outlive the call. It is not const
    // because CellsForRenderer may append the (-1,-1) end pair; on later pages the pair is already
    // there and the list stays as it is.
    return renderPatternCanvas(prepared.trackingText.c_str(), prepared.serialNumber.c_str(),
                               prepared.extraText.c_str(), pageWidth, pageHeight, landscape,
                               CellsForRenderer(prepared.cells.remaining), CellsForRenderer(prepared.cells.vanishing));
}

void GeneratePattern(std::int32_t modelIndex, std::int32_t darkPattern, const char* trackingText,
                     const char16_t* outputPath, const char* serialNumber, const char* extraText,
                     std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t landscape)
{
    const std::u16string_view output(outputPath);
    if (!Tess::isWellFormedUtf16(output)) {
        FailGeneration("the output path holds an unpaired surrogate; no file is written under another name");
        return;
    }

    const Tess::Path patternList = Tess::Path::fromWide(output).parent().join(kPatternListFileName);
    PreparedGeneration prepared;
    // The helper has already recorded the reason, so nothing is reported again here.
    if (!PrepareGeneration(modelIndex, darkPattern, trackingText, serialNumber, extraText,
                           patternList.present() ? &patternList : nullptr, prepared))
        return;

    renderPatternImage(prepared.trackingText.c_str(), outputPath, serialNumber, prepared.extraText.c_str(),
                       pageWidth, pageHeight, landscape, CellsForRenderer(prepared.cells.remaining),
                       CellsForRenderer(prepared.cells.vanishing));
}
