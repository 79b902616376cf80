// libFuzzer target for PrintTicket schema documents (PrintTicketSchema::parse)
// and the ticket the schema writes.
//
// The input is a schema document. Any input may be refused with DomError. A
// schema that parses is given settings for every item it declares (a
// feature's first option, a text or an integer for a parameter) and writes
// them into a ticket of each scope. Checked beyond the sanitizers: the job
// ticket, as XML text, reads back through the same schema into the same
// settings.

#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "platform/devlink/PrintTicketSchema.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Tess::Dom::Node;

// A value for each item of the schema document, by the item's declaration.
Tess::SettingsMap SettingsForItems(const Node& schemaElement)
{
    Tess::SettingsMap settings;
    for (std::size_t i = 0; i < schemaElement.childCount(); ++i) {
        const Tess::SmartPtr<Node> item = schemaElement.child(i);
        const Tess::String key = item->attribute("key");
        if (item->name() == "Feature") {
            const Tess::SmartPtr<Node> option = item->child(0);
            if (option)
                settings.entry(key) = Tess::Value(std::string_view(option->attribute("value")));
        } else if (item->attribute("type") == "integer") {
            settings.entry(key) = Tess::Value(static_cast<std::int32_t>(i) * 7919 - 40000);
        } else {
            settings.entry(key) = Tess::Value(std::string_view("text " + std::to_string(i)));
        }
    }
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tess::SmartPtr<Tess::PrintTicketSchema> schema;
    try {
        schema = Tess::PrintTicketSchema::parse(text);
    } catch (const Tess::DomError&) {
        return 0;
    }
    const Tess::SettingsMap settings = SettingsForItems(*Node::parseDocument(text)->child(0));

    for (const int scope : {Tess::PrintTicketSchema::kPageScope, Tess::PrintTicketSchema::kDocumentScope}) {
        const Tess::SmartPtr<Node> ticket = Node::makeElement("PrintTicket", "psk", "psk");
        schema->settingsToTicket(*ticket, settings, scope);
    }
    const Tess::SmartPtr<Node> ticket = Node::makeElement("PrintTicket", "psk", "psk");
    schema->settingsToTicket(*ticket, settings, Tess::PrintTicketSchema::kJobScope);
    Tess::SettingsMap readBack;
    schema->ticketToSettings(*Node::parseDocument(ticket->toXml()), readBack);
    if (readBack.entries() != settings.entries())
        std::abort();
    return 0;
}
