// The enhanced settings in the job's PrintTicket. The page works with the Lip
// keys, the ticket carries their Lim copies; both conversions run only in the
// enhanced mode.
#include "plugins/latentimagemarkpack/plugin/LatentImageMarkPackPlugin.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"
#include "plugins/latentimagemarkpack/vocabulary/SettingKeys.h"
#include "platform/io/XmlNamespaces.h"

#include <string_view>

namespace Tess::XUL {
namespace {

// Page key and ticket key, in copy order.
struct KeyPair {
    const char* page;
    const char* ticket;
};
constexpr KeyPair kTicketKeys[] = {
    {kLipOn, kLimOn},
    {kLipOverlay, kLimOverlay},
    {kLipSelectedPattern, kLimSelectedPattern},
};

// Names in the ticket, compared as plain text (the prefix is part of the text).
constexpr char kTicketRoot[] = "PrintTicket";
constexpr char kFeatureElement[] = "Feature";
constexpr char kOptionElement[] = "Option";
constexpr char kNameAttribute[] = "name";
constexpr char kEnhancedFeature[] = "ns0000:JobLIPEnhanced";
constexpr char kEnhancedOption[] = "ns0000:LIPEnhanced";

void copyPageKeysToTicketKeys(SettingsMap& settings)
{
    for (const KeyPair& keys : kTicketKeys)
        settings.entry(keys.ticket) = settings.lookup(keys.page);
}

void copyTicketKeysToPageKeys(SettingsMap& settings)
{
    for (const KeyPair& keys : kTicketKeys)
        settings.entry(keys.page) = settings.lookup(keys.ticket);
}

bool isNamedElement(const Dom::Node& node, std::string_view element, std::string_view name)
{
    return node.name() == element && node.hasAttribute(kNameAttribute) && node.attribute(kNameAttribute) == name;
}

} // namespace

SmartPtr<PrintTicketSchema> LatentImageMarkPackPlugin::getSchema()
{
    return loadPrintTicketSchema(kPrintTicketSchemaLocation);
}

SmartPtr<Dom::Node> LatentImageMarkPackPlugin::toPrintTicket(SettingsMap& settings, int scope)
{
    SmartPtr<Dom::Node> ticket = Dom::Node::makeElement(kTicketRoot, kPrintSchemaKeywords.prefix, kPrintSchemaKeywords.prefix);
    if (!ticket)
        return ticket;
    if (settings.lookup(kLipSelectedPattern) == Value(kEnhancedPattern)) {
        copyPageKeysToTicketKeys(settings);
        convertSettingsToPrintTicket(*ticket, settings, scope);
    }
    return ticket;
}

void LatentImageMarkPackPlugin::fromPrintTicket(SmartPtr<Dom::Node> ticket, SettingsMap& settings)
{
    const SmartPtr<Dom::Node> given = std::move(ticket);
    if (!given)
        return;
    SmartPtr<Dom::Node> start = given;
    if (start->name() == Dom::Node::kDocumentName)
        start = start->child(0);
    if (!start)
        return;  // a document without a root element carries nothing
    // Child counts are read again after each child: a conversion may change the tree.
    for (std::size_t i = 0; i < start->childCount(); ++i) {
        const SmartPtr<Dom::Node> feature = start->child(i);
        if (!feature || !isNamedElement(*feature, kFeatureElement, kEnhancedFeature))
            continue;
        for (std::size_t j = 0; j < feature->childCount(); ++j) {
            const SmartPtr<Dom::Node> option = feature->child(j);
            if (!option || !isNamedElement(*option, kOptionElement, kEnhancedOption))
                continue;
            convertPrintTicketToSettings(*given, settings);
            copyTicketKeysToPageKeys(settings);
        }
    }
}

} // namespace Tess::XUL
