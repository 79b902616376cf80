#include "platform/host/UIServices.h"

#include "platform/host/Chrome.h"
#include "platform/core/Exception.h"
#include "platform/text/TextConversion.h"

#include <pugixml.hpp>
#include <string>

namespace Tess::XUL {
namespace {

constexpr char kBundleElement[] = "StringBundle";
constexpr char kStringElement[] = "String";

// "$IDS_ST_ENHANCED;" → "IDS_ST_ENHANCED"
String bundleKey(const String& key)
{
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
    texts_.clear();
    for (const String& location : bundleLocations_) {
        const String text = loadResource(location);
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
        if (!parsed)
            throw ResourceError("string bundle " + std::string(location) + " is not well-formed XML: " +
                                parsed.description());
        const pugi::xml_node bundle = document.child(kBundleElement);
        if (!bundle)
            throw ResourceError("string bundle " + std::string(location) + " has no <StringBundle> root");
        for (const pugi::xml_node entry : bundle.children(kStringElement))
            texts_.emplace(String(entry.attribute("key").value()), String(entry.child_value()));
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
        return Chrome::loadText(location);
    } catch (const Chrome::FileError& failure) {
        if (watcher_)
            watcher_(failure.file(), failure.reason());
        throw;
    }
}

} // namespace Tess::XUL
