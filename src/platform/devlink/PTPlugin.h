#pragma once

#include "platform/io/Dom.h"
#include "platform/core/Export.h"
#include "platform/host/Host.h"
#include "platform/core/RefCount.h"
#include "platform/settings/SettingsMap.h"
#include "platform/devlink/PrintTicketSchema.h"

#include <string_view>

namespace Tess {

// Base of a PrintTicket plug-in. The host asks it for its schema and to
// convert between the job settings and a PrintTicket; the base conversions
// below do the translation the schema describes.
class DEVLINK_API PTPlugin : public virtual RefCount {
public:
    // The host is the one the plug-in was made for; the conversions below
    // need nothing of it.
    explicit PTPlugin(Host*) noexcept {}
    ~PTPlugin() override;

    // The plug-in's PrintTicket schema.
    virtual SmartPtr<PrintTicketSchema> getSchema() = 0;
    // The job settings expressed as a new PrintTicket root element. `scope`
    // is the ticket scope (0 job, 1 document, 2 page).
    virtual SmartPtr<Dom::Node> toPrintTicket(SettingsMap& settings, int scope) = 0;
    // Reads job settings back from a ticket: its document node ("ROOT") or
    // its root element. The reference is ended before returning.
    virtual void fromPrintTicket(SmartPtr<Dom::Node> ticket, SettingsMap& settings) = 0;

protected:
    // Loads a schema from a chrome location (ResourceError, DomError).
    SmartPtr<PrintTicketSchema> loadPrintTicketSchema(std::string_view location) const;
    // Settings → ticket through this plug-in's schema.
    void convertSettingsToPrintTicket(Dom::Node& ticket, const SettingsMap& settings, int scope);
    // Ticket → settings through this plug-in's schema.
    void convertPrintTicketToSettings(const Dom::Node& ticket, SettingsMap& settings);
};

} // namespace Tess
