/*
 * Translates display-text keys through a single table merged from the string bundles, and loads
 * chrome resources for it and for other callers. Adding a bundle only marks the table stale; the
 * next lookup rebuilds it from all locations, so bundle errors surface there and not when the
 * bundle is added.
 */
#include "platform/host/UIServices.h"

#include "platform/host/Chrome.h"
#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "platform/text/TextConversion.h"

#include <string>

namespace Tess::XUL {
namespace {

constexpr char kBundleElement[] = "StringBundle";
constexpr char kStringElement[] = "String";

// "$IDS_ST_ENHANCED;" → "IDS_ST_ENHANCED"
String bundleKey(const String& key)
{
    // Each mark is optional and removed at most once: "$A;", "$A" and "A" all give "A".
    std::string_view name(key);
    if (!name.empty() && name.front() == '$')
        name.remove_prefix(1);
    if (!name.empty() && name.back() == ';')
        name.remove_suffix(1);
    return String(name);
}

} // namespace

void UIServices::addStringBundle(std::string_view location)
{
    bundleLocations_.emplace_back(location);
    loaded_ = false;
}

void UIServices::loadBundles()
{
    // The table is rebuilt from nothing. If a bundle raises, the loaded flag stays false and the
    // next lookup tries every bundle again.
    texts_.clear();
    for (const String& location : bundleLocations_) {
        const String text = loadResource(location);
        SmartPtr<Dom::Node> document;
        try {
            document = Dom::Node::parseDocument(text);
        } catch (const DomError& error) {
            throw ResourceError("string bundle " + std::string(location) + " is not well-formed XML: " +
                                error.what());
        }
        const SmartPtr<Dom::Node> bundle = document->child(0);
        if (!bundle || bundle->qualifiedName() != kBundleElement)
            throw ResourceError("string bundle " + std::string(location) + " has no <StringBundle> root");
        for (std::size_t i = 0; i < bundle->childCount(); ++i) {
            const SmartPtr<Dom::Node> entry = bundle->child(i);
            // emplace keeps an entry that already exists, so the earlier bundle wins for a
            // repeated key. Children of other names are skipped.
            if (entry->qualifiedName() == kStringElement)
                texts_.emplace(entry->attribute("key"), entry->text());
        }
    }
    loaded_ = true;
}

WString UIServices::localise(std::u16string_view key)
{
    if (!loaded_)
        loadBundles();
    const auto found = texts_.find(bundleKey(toNarrow(key)));
    if (found == texts_.end())
        return WString(key);
    return toWide(found->second);
}

String UIServices::loadResource(std::string_view location) const
{
    try {
        // Only a failed read is told to the watcher; a refused location raises plain ResourceError
        // and passes by. Rethrowing keeps the FileError type for the caller.
        return Chrome::loadText(location);
    } catch (const Chrome::FileError& failure) {
        if (watcher_)
            watcher_(failure.file(), failure.reason());
        throw;
    }
}

} // namespace Tess::XUL
