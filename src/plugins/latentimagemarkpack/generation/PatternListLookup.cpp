#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"

#include "platform/FileBackingStoreIO.h"
#include "platform/SettingsStore.h"

PatternCells LookupPatternList(const Tess::Path& path, std::string_view modelIdentifier, std::int32_t darkPattern)
{
    auto store = Tess::SettingsStore::make(true);
    Tess::SmartPtr<Tess::Services::FileBackingStoreIO> backing(new Tess::Services::FileBackingStoreIO(path, 0, true));
    // A store that does not load stays empty, and every key then reads as empty text.
    store->load(*backing);

    const Tess::SettingsMap& section = store->section(modelIdentifier);
    const char* remainingKey = darkPattern != 0 ? "DarkPtRemainingDots" : "LightPtRemainingDots";
    const char* vanishingKey = darkPattern != 0 ? "DarkPtVanishingDots" : "LightPtVanishingDots";
    PatternCells cells;
    cells.remaining = ParseDotCellString(section.lookup(remainingKey).toNarrow());
    cells.vanishing = ParseDotCellString(section.lookup(vanishingKey).toNarrow());
    return cells;
}
