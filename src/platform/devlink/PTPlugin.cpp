/*
 * Converts between job settings and tickets by handing the work to the schema that the derived
 * plug-in's getSchema supplies.
 */
#include "platform/devlink/PTPlugin.h"

#include "platform/host/Chrome.h"
#include "platform/core/Exception.h"

namespace Tess {

PTPlugin::~PTPlugin() = default;

SmartPtr<PrintTicketSchema> PTPlugin::loadPrintTicketSchema(std::string_view location) const
{
    return PrintTicketSchema::load(Chrome::resolve(location));
}

void PTPlugin::convertSettingsToPrintTicket(Dom::Node& ticket, const SettingsMap& settings, int scope)
{
    // Asked for anew on each conversion and held until the translation ends. A null schema raises
    // ResourceError before the ticket is touched.
    const SmartPtr<PrintTicketSchema> schema = getSchema();
    if (!schema)
        throw ResourceError("the plug-in gave no PrintTicket schema");
    schema->settingsToTicket(ticket, settings, scope);
}

void PTPlugin::convertPrintTicketToSettings(const Dom::Node& ticket, SettingsMap& settings)
{
    const SmartPtr<PrintTicketSchema> schema = getSchema();
    if (!schema)
        throw ResourceError("the plug-in gave no PrintTicket schema");
    schema->ticketToSettings(ticket, settings);
}

} // namespace Tess
