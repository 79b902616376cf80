#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"

#include "patternformat/DotCellCatalogue.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/generation/ModelTable.h"
#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "plugins/latentimagemarkpack/generation/ToAnsi.h"
#include "plugins/latentimagemarkpack/renderer/RenderPipeline.h"
#include "platform/Path.h"

#include <string_view>

namespace {

// The extra text's slot keeps 64 bytes; generation passes at most 63.
constexpr std::size_t kExtraTextLimit = 63;

} // namespace

void GeneratePattern(std::int32_t modelIndex, std::int32_t darkPattern, const char* trackingText,
                     const char16_t* outputPath, const char* serialNumber, const char* extraText,
                     std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t landscape)
{
    const Tess::String tracking = toAnsi(trackingText);
    Tess::String extra = toAnsi(extraText);
    if (extra.size() > kExtraTextLimit)
        extra.resize(kExtraTextLimit);  // may split a double-byte character, as the slot expects bytes

    const ModelTable models = BuildModelTable();
    const Tess::Path patternList =
        Tess::Path::fromWide(std::u16string_view(outputPath)).parent().join(kPatternListFileName);

    PatternCells cells;
    if (patternList.fileExists()) {
        cells = LookupPatternList(patternList, ModelIdentifier(models, modelIndex), darkPattern);
    } else {
        CataloguePair pair;
        if (!LookupCatalogue(modelIndex, darkPattern, pair))
            return;  // no cells for this model: no page rather than one without protection
        cells.remaining = ParseDotCellString(pair.remaining);
        cells.vanishing = ParseDotCellString(pair.vanishing);
    }

    renderPatternImage(tracking.c_str(), outputPath, serialNumber, extra.c_str(), pageWidth, pageHeight, landscape,
                       CellsForRenderer(cells.remaining), CellsForRenderer(cells.vanishing));
}
