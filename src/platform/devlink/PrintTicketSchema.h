#pragma once

#include "platform/io/Dom.h"
#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"
#include "platform/core/RefCount.h"
#include "platform/settings/SettingsMap.h"

#include <string_view>

namespace Tess {

// The PrintTicket features and parameters a plug-in contributes, and the two
// conversions between them and the plug-in's settings.
//
// Schema document:
//
//   <PrintSchema prefix="ns0000" namespace="http://schemas.latentimagemark.example/2026/printschema">
//     <Feature name="ns0000:JobLIPEnhanced" key="LimSelectedPattern" scope="job">
//       <Option name="ns0000:LIPEnhanced" value="LIPENHANCED"/>
//     </Feature>
//     <Parameter name="ns0000:JobLIPOn" key="LimOn" type="string" scope="job"/>
//   </PrintSchema>
//
// - PrintSchema (no prefix): `prefix` is the ticket prefix of the plug-in's own
//   names (a name without a colon; not psf, psk, xsi, xsd, xml or xmlns) and
//   `namespace` its namespace URI (not empty). Its children are Feature and
//   Parameter elements, nothing else.
// - Feature: a feature with a fixed set of options. `name` is the ticket name,
//   "prefix:Name", with the schema's prefix or "psk"; `key` the setting it
//   carries; `scope` "job", "document" or "page". Its children are one or more
//   Option elements: `name` the option's ticket name (same rule), `value` the
//   setting's text for that option. Option names and values are unique within
//   their feature.
// - Parameter: a parameter with a free value. `name`, `key` and `scope` as for
//   a Feature; `type` "string" (the setting's text) or "integer" (a 32-bit
//   integer setting).
// Item names and setting keys are unique across the schema. Other attributes,
// text and comments are ignored.
//
// Ticket shape written and read (the public Print Schema form):
//
//   <psk:PrintTicket version="1" xmlns:psk="..." xmlns:psf="..." xmlns:xsi="..." xmlns:xsd="..."
//                    xmlns:ns0000="...">
//     <psf:Feature name="ns0000:JobLIPEnhanced"><psf:Option name="ns0000:LIPEnhanced"/></psf:Feature>
//     <psf:ParameterInit name="ns0000:JobLIPOn"><psf:Value xsi:type="xsd:string">On</psf:Value></psf:ParameterInit>
//   </psk:PrintTicket>
//
// Immutable once made; the conversions may run on several threads at once as
// long as each has its own ticket and settings.
class DEVLINK_API PrintTicketSchema : public RefCount {
public:
    // Ticket scopes, as settingsToTicket takes them.
    static constexpr int kJobScope = 0;
    static constexpr int kDocumentScope = 1;
    static constexpr int kPageScope = 2;

    // Loads a schema document. ResourceError naming the path when it cannot
    // be read; DomError naming the path when it is malformed or not a schema.
    static SmartPtr<PrintTicketSchema> load(const Path& file);
    // Parses schema text. DomError when it is malformed or not a schema.
    static SmartPtr<PrintTicketSchema> parse(std::string_view xmlText);

    ~PrintTicketSchema() override;

    // Settings to ticket. Fills a PrintTicket element (as made by
    // Dom::Node::makeElement("PrintTicket", "psk", "psk"); a document node is
    // stepped into its element) that holds no item of this schema yet: sets
    // version="1" and the psf, psk, xsi, xsd and schema namespace declarations
    // it lacks, then appends, in schema order:
    // - a Feature when the settings hold its key with a text equal to one of
    //   its option values (an integer or any other text writes nothing);
    // - a ParameterInit when the settings hold its key: a string parameter
    //   writes the value's text; an integer parameter writes an integer
    //   setting, or a text setting holding a 32-bit decimal integer.
    // Scope rule: an item is written when its scope is the ticket's scope or
    // a narrower one (job 0 < document 1 < page 2), as a job ticket carries
    // the defaults of its documents and pages: scope 0 writes every item,
    // scope 1 the document and page items, scope 2 the page items only.
    // std::invalid_argument for a scope other than 0, 1 or 2; DomError when
    // the element is no PrintTicket, already holds an item of this schema or
    // declares one of the prefixes with another namespace, or when an integer
    // parameter's setting is text that is not an integer.
    void settingsToTicket(Dom::Node& ticketRoot, const SettingsMap& settings, int scope) const;

    // Ticket to settings. Reads a ticket: a document node (as from
    // Dom::Node::parseDocument) is stepped into its element, which, like a
    // node given directly, must be a PrintTicket element. For each Feature
    // and ParameterInit child of it that is an item of this schema, the item's
    // key is assigned: a Feature's first Option, when it is one of the
    // schema's options, gives that option's value as text; a ParameterInit's
    // Value gives its text (a string parameter) or its 32-bit integer (an
    // integer parameter; blanks around the digits are allowed). Element
    // names compare without their prefix, and "name" attributes as written
    // (prefix included, no namespace resolution), exactly and
    // case-sensitively; the first element of a name counts. Items absent from
    // the ticket, and Features with an unknown option, leave their keys
    // untouched. DomError when the node is no PrintTicket, a ParameterInit of
    // the schema has no Value, or an integer Value is malformed or out of
    // range (naming the parameter); the settings are then left unchanged.
    void ticketToSettings(const Dom::Node& ticket, SettingsMap& settings) const;

    const String& prefix() const { return prefix_; }
    const String& namespaceUri() const { return namespace_; }

private:
    struct Option {
        String name;
        String value;
    };
    struct Item {
        bool feature = false;   // a Feature, or else a Parameter
        bool integer = false;   // an integer Parameter
        int scope = kJobScope;
        String name;
        String key;
        Vector<Option> options;  // a Feature's
    };

    PrintTicketSchema() = default;
    static SmartPtr<PrintTicketSchema> fromDocument(const Dom::Node& document, std::string_view source);
    const Item* find(bool feature, std::string_view name) const;

    String prefix_;
    String namespace_;
    Vector<Item> items_;
};

} // namespace Tess
