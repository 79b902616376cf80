/*
 * Turns one or two decimal digits into a model index below the catalogue's count, leaving the
 * caller's value untouched when it refuses.
 */
#include "tools/limstamp/StampSettings.h"

#include "patternformat/DotCellCatalogue.h"

bool ParseModelIndex(const std::string& text, std::int32_t& modelIndex)
{
    if (text.empty() || text.size() > 2)
        return false;
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value >= kCatalogueModels)
        return false;
    modelIndex = value;
    return true;
}
