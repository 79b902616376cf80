/*
 * Builds the map from model index to identifier out of a fixed array and answers lookups in it.
 */
#include "plugins/latentimagemarkpack/generation/ModelTable.h"

namespace {

// Identifier by model index.
constexpr const char* kModelIdentifiers[] = {
    "MFP-A16", "MFP-A15", "MFP-A14", "MFP-A13", "MFP-A12", "MFP-A11", "MFP-A10", "MFP-A09",
    "MFP-A08", "MFP-A07", "MFP-A06", "MFP-A05", "MFP-A04", "MFP-A03", "MFP-A02", "MFP-A01",
};

} // namespace

ModelTable BuildModelTable()
{
    ModelTable table;
    std::int32_t index = 0;
    // The counter runs along with the array, so the order of kModelIdentifiers sets the numbers:
    // index 2 gives "MFP-A14".
    for (const char* identifier : kModelIdentifiers)
        table.emplace(index++, identifier);
    return table;
}

Tess::String ModelIdentifier(const ModelTable& table, std::int32_t modelIndex)
{
    const auto found = table.find(modelIndex);
    return found == table.end() ? Tess::String() : found->second;
}
