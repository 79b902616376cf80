/*
 * Turns a plug-in's settings into PrintTicket elements and back, driven by a list of items read
 * from an XML schema. Both load and parse end in fromDocument, which checks the document while it
 * builds that list; the conversions afterwards only read it. settingsToTicket and ticketToSettings
 * work in two phases: they first collect and check what they will store, then change the ticket or
 * the settings, so a failed check leaves the target as it was. Elements are matched to items
 * through find, and problems in a schema are reported through schemaError.
 */
#include "platform/devlink/PrintTicketSchema.h"

#include "platform/core/Exception.h"
#include "platform/io/XmlCharacters.h"
#include "platform/io/XmlNamespaces.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Tess {
namespace {

// Whether a schema cannot take `prefix`: the ticket itself uses it, or XML
// reserves it.
bool isReservedPrefix(std::string_view prefix)
{
    return prefix == "xml" || prefix == "xmlns" ||
           std::any_of(std::begin(kTicketNamespaces), std::end(kTicketNamespaces),
                       [prefix](const KnownNamespace& known) { return known.prefix == prefix; });
}

bool isXmlText(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), isXmlForbiddenByte);
}

// A decimal 32-bit integer with an optional sign, blanks around it allowed
// (as xsd:integer takes them).
std::optional<std::int32_t> parseInteger(std::string_view text)
{
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    // At most one sign is taken: in "+-5" the "-" reaches the digit loop and is refused.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank text as well as a sign with nothing after it, which the digit loop would
    // otherwise accept as 0.
    if (text.empty())
        return std::nullopt;
    // The lowest 32-bit value has no positive 32-bit counterpart, so the negation is done in 64
    // bits. The limit is 2147483648 after a minus sign and 2147483647 otherwise.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Testing after each digit keeps the magnitude within the limit before the next
        // multiplication, so even a very long digit string cannot overflow 64 bits. "-2147483648"
        // passes, while "2147483648" is refused at its last digit.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

[[noreturn]] void schemaError(std::string_view source, const std::string& what)
{
    std::string message;
    // Text given to parse has no path, so the message then starts without one.
    if (!source.empty()) {
        message.append(source);
        message += ": ";
    }
    message += "not a PrintTicket schema: " + what;
    throw DomError(message);
}

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// The PrintTicket element of a ticket: a document node's element (held in
// holder), or the node itself.
template <class NodeType>
NodeType& ticketElement(NodeType& ticket, SmartPtr<Dom::Node>& holder)
{
    NodeType* element = &ticket;
    if (ticket.isDocument()) {
        // The returned reference may point at this child, so the caller's holder has to stay alive
        // as long as the reference is used.
        holder = ticket.child(0);
        element = holder.get();
    }
    if (element == nullptr)
        throw DomError("PrintTicket: the document holds no element");
    // The name is compared without its prefix, so a ticket may bind another prefix than psk to its
    // root.
    if (element->name() != "PrintTicket")
        throw DomError("PrintTicket: the element is " + quoted(element->qualifiedName()) + ", not a PrintTicket");
    return *element;
}

// The first child element with the given name (without prefix).
SmartPtr<Dom::Node> firstChildNamed(const Dom::Node& parent, std::string_view name)
{
    for (std::size_t i = 0;; ++i) {
        SmartPtr<Dom::Node> node = parent.child(i);
        // A null child marks the end of the children, so one return serves both outcomes: the
        // match, or null when there is none.
        if (!node || node->name() == name)
            return node;
    }
}

} // namespace

PrintTicketSchema::~PrintTicketSchema() = default;

SmartPtr<PrintTicketSchema> PrintTicketSchema::load(const Path& file)
{
    // The temporary document lives until the whole return expression is evaluated, which covers
    // the call that reads it. The path is passed on only for error messages.
    return fromDocument(*Dom::Node::loadDocument(file), file.native());
}

SmartPtr<PrintTicketSchema> PrintTicketSchema::parse(std::string_view xmlText)
{
    return fromDocument(*Dom::Node::parseDocument(xmlText), "");
}

SmartPtr<PrintTicketSchema> PrintTicketSchema::fromDocument(const Dom::Node& document, std::string_view source)
{
    const SmartPtr<Dom::Node> root = document.child(0);
    if (!root || root->qualifiedName() != "PrintSchema")
        schemaError(source, "the document element is not <PrintSchema>");

    // The smart pointer owns the schema while it is being filled, so an error thrown further down
    // releases it and no caller sees a partly built one.
    SmartPtr<PrintTicketSchema> schema(new PrintTicketSchema());
    schema->prefix_ = root->attribute("prefix");
    schema->namespace_ = root->attribute("namespace");
    const std::string_view prefix = schema->prefix_;
    if (!isXmlLocalName(prefix) || isReservedPrefix(prefix))
        schemaError(source, "prefix " + quoted(prefix) + " is not a name of its own");
    if (schema->namespace_.empty())
        schemaError(source, "no namespace");

    // "prefix:Name" with the schema's prefix or the public keyword prefix.
    const auto checkName = [&](std::string_view name, std::string_view what) {
        // For "ns0000:JobLIPOn" the parts are "ns0000" and "JobLIPOn". Without a colon the prefix
        // part is empty, and npos + 1 wraps to 0, so the substr below takes the whole name instead
        // of running out of range.
        const std::size_t colon = name.find(':');
        const std::string_view namePrefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
        if ((namePrefix != prefix && namePrefix != kPrintSchemaKeywords.prefix) ||
            !isXmlLocalName(name.substr(colon + 1)))
            schemaError(source, std::string(what) + " name " + quoted(name) + " is not " + std::string(prefix) +
                                    ":Name or psk:Name");
    };
    const auto scopeOf = [&](const Dom::Node& element, std::string_view name) {
        const String scope = element.attribute("scope");
        if (scope == "job")
            return kJobScope;
        if (scope == "document")
            return kDocumentScope;
        if (scope == "page")
            return kPageScope;
        // schemaError does not return, which is why the lambda can end here without a value.
        schemaError(source, quoted(name) + " has scope " + quoted(scope) + ", not job, document or page");
    };

    for (std::size_t i = 0; const SmartPtr<Dom::Node> element = root->child(i); ++i) {
        Item item;
        item.name = element->attribute("name");
        item.key = element->attribute("key");
        const String kind = element->qualifiedName();
        if (kind == "Feature")
            item.feature = true;
        else if (kind != "Parameter")
            schemaError(source, "unexpected element <" + std::string(kind) + ">");
        checkName(item.name, kind);
        if (item.key.empty())
            schemaError(source, quoted(item.name) + " has no setting key");
        item.scope = scopeOf(*element, item.name);
        // Names must differ even between a Feature and a Parameter. Unique keys ensure that two
        // items of a ticket cannot assign the same setting.
        for (const Item& other : schema->items_) {
            if (other.name == item.name)
                schemaError(source, quoted(item.name) + " is defined twice");
            if (other.key == item.key)
                schemaError(source, "setting key " + quoted(item.key) + " is carried twice");
        }

        if (item.feature) {
            for (std::size_t j = 0; const SmartPtr<Dom::Node> option = element->child(j); ++j) {
                if (option->qualifiedName() != "Option")
                    schemaError(source, quoted(item.name) + " holds <" + std::string(option->qualifiedName()) +
                                            ">, not <Option>");
                // Tests for presence and not for content, so value="" is accepted as an option's
                // value.
                if (!option->hasAttribute("value"))
                    schemaError(source, "an option of " + quoted(item.name) + " has no value");
                Option entry{option->attribute("name"), option->attribute("value")};
                checkName(entry.name, "Option");
                for (const Option& other : item.options) {
                    // With both names and values unique, a setting's text selects at most one
                    // option and an option name leads back to one value, which both conversions
                    // rely on.
                    if (other.name == entry.name || other.value == entry.value)
                        schemaError(source, quoted(item.name) + " repeats option " + quoted(entry.name) +
                                                " or value " + quoted(entry.value));
                }
                item.options.push_back(std::move(entry));
            }
            if (item.options.empty())
                schemaError(source, quoted(item.name) + " has no option");
        } else {
            const String type = element->attribute("type");
            if (type != "string" && type != "integer")
                schemaError(source, quoted(item.name) + " has type " + quoted(type) + ", not string or integer");
            item.integer = type == "integer";
            if (element->childCount() != 0)
                schemaError(source, "parameter " + quoted(item.name) + " holds elements");
        }
        schema->items_.push_back(std::move(item));
    }
    return schema;
}

// The kind has to match as well as the name, so a ParameterInit bearing a Feature's name finds
// nothing. The pointer refers into items_, which no longer grows once fromDocument has returned.
const PrintTicketSchema::Item* PrintTicketSchema::find(bool feature, std::string_view name) const
{
    for (const Item& item : items_) {
        if (item.feature == feature && item.name == name)
            return &item;
    }
    return nullptr;
}

void PrintTicketSchema::settingsToTicket(Dom::Node& ticketRoot, const SettingsMap& settings, int scope) const
{
    if (scope < kJobScope || scope > kPageScope)
        throw std::invalid_argument("ticket scope " + std::to_string(scope) +
                                    " is not 0 (job), 1 (document) or 2 (page)");
    SmartPtr<Dom::Node> holder;
    Dom::Node* const root = &ticketElement(ticketRoot, holder);

    for (std::size_t i = 0; const SmartPtr<Dom::Node> element = root->child(i); ++i) {
        const String kind = element->name();
        // A second element for the same item would be pointless to append, since ticketToSettings
        // counts only the first one it meets.
        if ((kind == "Feature" || kind == "ParameterInit") && find(kind == "Feature", element->attribute("name")))
            throw DomError("PrintTicket: already holds " + quoted(element->attribute("name")));
    }
    // The URIs are views of the namespace table and of namespace_, both of which outlast this
    // call. fromDocument refuses a schema prefix that the ticket uses itself, so no declaration
    // name occurs twice.
    Vector<std::pair<String, std::string_view>> declarations;
    for (const KnownNamespace& known : kTicketNamespaces)
        declarations.emplace_back("xmlns:" + String(known.prefix), known.uri);
    declarations.emplace_back("xmlns:" + prefix_, namespace_);
    for (const auto& [name, uri] : declarations) {
        if (root->hasAttribute(name) && root->attribute(name) != uri)
            throw DomError("PrintTicket: " + std::string(name) + " is " + quoted(root->attribute(name)) +
                           ", not " + quoted(uri));
    }

    // Everything to write, checked before the ticket changes.
    struct Entry {
        const Item* item;
        // Null for a parameter; the writing loop tells the two kinds apart by this. Both pointers
        // refer into items_.
        const Option* option;
        String text;
    };
    Vector<Entry> entries;
    for (const Item& item : items_) {
        // With scope 1, a job item (0) is skipped, and document (1) and page (2) items go on.
        if (item.scope < scope || !settings.contains(item.key))
            continue;
        const Value value = settings.lookup(item.key);
        if (item.feature) {
            const auto option = std::find_if(item.options.begin(), item.options.end(),
                                             [&](const Option& o) { return value == Value(o.value); });
            // A value that matches no option is not an error: the feature is just left out of the
            // ticket.
            if (option != item.options.end())
                entries.push_back({&item, &*option, String()});
            continue;
        }
        String text = value.toNarrow();
        // Text is parsed and formatted again so the ticket gets the plain form: " +007 " becomes
        // "7". A setting that is already an integer needs no such step.
        if (item.integer && value.isText()) {
            const std::optional<std::int32_t> number = parseInteger(text);
            if (!number)
                throw DomError("PrintTicket: setting " + quoted(item.key) + " holds " + quoted(text) +
                               ", not an integer for parameter " + quoted(item.name));
            text = Value(*number).toNarrow();
        }
        if (!isXmlText(text))
            throw DomError("PrintTicket: setting " + quoted(item.key) + " holds a control character");
        entries.push_back({&item, nullptr, std::move(text)});
    }

    // The checks are done, and the ticket changes from here on. A version already present is kept.
    if (!root->hasAttribute("version"))
        root->setAttribute("version", "1");
    // The elements appended below use the psf, xsi and xsd prefixes, so the missing declarations
    // are added to the root first.
    for (const auto& [name, uri] : declarations) {
        if (!root->hasAttribute(name))
            root->setAttribute(name, uri);
    }
    for (const Entry& entry : entries) {
        if (entry.option) {
            const SmartPtr<Dom::Node> feature = root->appendElement("psf:Feature");
            feature->setAttribute("name", entry.item->name);
            feature->appendElement("psf:Option")->setAttribute("name", entry.option->name);
        } else {
            const SmartPtr<Dom::Node> parameter = root->appendElement("psf:ParameterInit");
            parameter->setAttribute("name", entry.item->name);
            const SmartPtr<Dom::Node> value = parameter->appendElement("psf:Value");
            value->setAttribute("xsi:type", entry.item->integer ? "xsd:integer" : "xsd:string");
            value->setText(entry.text);
        }
    }
}

void PrintTicketSchema::ticketToSettings(const Dom::Node& ticket, SettingsMap& settings) const
{
    SmartPtr<Dom::Node> holder;
    const Dom::Node* const root = &ticketElement(ticket, holder);
    Vector<std::pair<const Item*, Value>> found;
    // Kept apart from found because a Feature with no option or an unknown one still counts as
    // met: a later element of the same name must not supply the value instead.
    Vector<const Item*> done;  // items met in the ticket, assigned or not
    for (std::size_t i = 0; const SmartPtr<Dom::Node> element = root->child(i); ++i) {
        const String kind = element->name();
        if (kind != "Feature" && kind != "ParameterInit")
            continue;
        const Item* item = find(kind == "Feature", element->attribute("name"));
        if (!item || std::find(done.begin(), done.end(), item) != done.end())
            continue;
        done.push_back(item);
        if (item->feature) {
            const SmartPtr<Dom::Node> option = firstChildNamed(*element, "Option");
            // A Feature without an Option is passed over, whereas a parameter without a Value is
            // an error further down.
            if (!option)
                continue;
            const String name = option->attribute("name");
            // Option names are unique within a feature, so this adds at most one value although
            // the loop runs to the end.
            for (const Option& known : item->options) {
                if (known.name == name)
                    found.emplace_back(item, Value(std::string_view(known.value)));
            }
            continue;
        }
        const SmartPtr<Dom::Node> value = firstChildNamed(*element, "Value");
        if (!value)
            throw DomError("PrintTicket: parameter " + quoted(item->name) + " has no Value");
        const String text = value->text();
        if (!item->integer) {
            found.emplace_back(item, Value(std::string_view(text)));
            continue;
        }
        const std::optional<std::int32_t> number = parseInteger(text);
        if (!number)
            throw DomError("PrintTicket: parameter " + quoted(item->name) + " holds " + quoted(text) +
                           ", not a 32-bit integer");
        found.emplace_back(item, Value(*number));
    }
    // Reached only when every element was read without error, so a bad parameter late in the
    // ticket does not leave earlier ones assigned.
    for (const auto& [item, value] : found)
        settings.entry(item->key) = value;
}

} // namespace Tess
