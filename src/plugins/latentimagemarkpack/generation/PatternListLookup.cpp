/*
 * Loads the pattern list file into a settings store that lives only for the call, then turns two
 * strings of one section into cell lists.
 */
#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"

#include "platform/settings/FileBackingStoreIO.h"
#include "platform/settings/SettingsStore.h"

bool LookupPatternList(const Tess::Path& path, std::string_view modelIdentifier, std::int32_t darkPattern,
                       PatternCells& cells, std::string& problem)
{
    auto store = Tess::SettingsStore::make(true);
    Tess::SmartPtr<Tess::Services::FileBackingStoreIO> backing(new Tess::Services::FileBackingStoreIO(path, 0, true));
    // Returning here leaves `cells` as the caller passed it, so its content says nothing after a
    // failed read.
    if (!backing->readInto(*store, &problem))
        return false;

    const Tess::SettingsMap& section = store->section(modelIdentifier);
    const char* remainingKey = darkPattern != 0 ? "DarkPtRemainingDots" : "LightPtRemainingDots";
    const char* vanishingKey = darkPattern != 0 ? "DarkPtVanishingDots" : "LightPtVanishingDots";
    cells.remaining = ParseDotCellString(section.lookup(remainingKey).toNarrow());
    cells.vanishing = ParseDotCellString(section.lookup(vanishingKey).toNarrow());
    return true;
}
