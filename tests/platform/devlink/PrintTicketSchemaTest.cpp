/*
 * Checks the translation between flat settings and print ticket XML, which a small schema document
 * drives. The schema ties each setting key to a Feature, whose Options stand for fixed values, or
 * to a Parameter that carries the value itself. settingsToTicket fills an empty PrintTicket
 * element, and ticketToSettings reads one into a map. Most tests go through text, so they see what
 * another reader of the ticket would see. Items that don't match are passed over, while unusable
 * tickets and schemas raise DomError.
 */
#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "platform/devlink/PrintTicketSchema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Tess::PrintTicketSchema;
using Tess::SettingsMap;
using Tess::SmartPtr;
using Tess::Value;
using Tess::Dom::Node;

namespace {

// The psf namespace holds the element names of a ticket, such as Feature and ParameterInit.
constexpr char kPsf[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
// The psk namespace holds the PrintTicket root itself.
constexpr char kPsk[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
// Has to equal the namespace in the schema text below and in the plug-in's file, as the tests
// compare it with both.
constexpr char kNs0000[] = "http://schemas.latentimagemark.example/2026/printschema";

// The plug-in's schema, as chrome/content/schema_lim.xml holds it.
constexpr char kLimSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<PrintSchema prefix="ns0000" namespace="http://schemas.latentimagemark.example/2026/printschema">
  <Feature name="ns0000:JobLIPEnhanced" key="LimSelectedPattern" scope="job">
    <Option name="ns0000:LIPEnhanced" value="LIPENHANCED"/>
  </Feature>
  <Parameter name="ns0000:JobLIPOn" key="LimOn" type="string" scope="job"/>
  <Parameter name="ns0000:JobLIPOverlay" key="LimOverlay" type="string" scope="job"/>
</PrintSchema>
)";

// Rests on __FILE__, so it needs the source tree at run time. The four parent() calls lead from
// the file to devlink, platform, tests and the root; at another folder depth their number has to
// change.
Tess::Path realSchemaPath()
{
    // tests/platform/devlink/ -> the source tree's root.
    return Tess::Path(__FILE__).parent().parent().parent().parent().join(
        "src/plugins/latentimagemarkpack/chrome/content/schema_lim.xml");
}

SettingsMap settingsOf(const std::vector<std::pair<const char*, Value>>& entries)
{
    SettingsMap settings;
    for (const auto& [key, value] : entries)
        settings.entry(key) = value;
    return settings;
}

// The ticket written for the settings, as text.
std::string writeTicket(const PrintTicketSchema& schema, const SettingsMap& settings, int scope = 0)
{
    // The root starts without attributes or children, as settingsToTicket adds both. The default
    // scope of 0 is the widest one and writes job items too.
    const auto ticket = Node::makeElement("PrintTicket", "psk", "psk");
    schema.settingsToTicket(*ticket, settings, scope);
    return std::string(ticket->toXml());
}

// "Feature name" or "ParameterInit name" of every item of a ticket, in order.
std::vector<std::string> itemsOf(const std::string& ticketXml)
{
    std::vector<std::string> items;
    const auto ticket = Node::parseDocument(ticketXml)->child(0);
    // The loop ends when child gives null past the last element. name() leaves out the prefix, so
    // the entries read "ParameterInit", not "psf:ParameterInit".
    for (std::size_t i = 0; const auto element = ticket->child(i); ++i)
        items.push_back(std::string(element->name()) + " " + std::string(element->attribute("name")));
    return items;
}

// Binds psk, psf and ns0000 only. Some tests use ns0001 all the same, which still parses because
// it stands only inside attribute values.
std::string ticketWith(const std::string& items)
{
    return "<psk:PrintTicket xmlns:psk=\"" + std::string(kPsk) + "\" xmlns:psf=\"" + kPsf +
           "\" xmlns:ns0000=\"" + kNs0000 + "\" version=\"1\">" + items + "</psk:PrintTicket>";
}

} // namespace

TEST(PrintTicketSchemaTest, SettingsSurviveTicketTextRoundTrip)
{
    const auto schema = PrintTicketSchema::parse(kLimSchema);
    // "Unrelated" is a key the schema doesn't know; it must neither reach the ticket nor raise.
    const SettingsMap settings = settingsOf({
        {"LimSelectedPattern", Value("LIPENHANCED")},
        {"LimOn", Value("On")},
        {"LimOverlay", Value("True")},
        {"Unrelated", Value("kept out")},
    });
    const std::string xml = writeTicket(*schema, settings);

    // The public PrintTicket shape.
    const auto document = Node::parseDocument(xml);
    const auto ticket = document->child(0);
    // Read from the parsed text, so this is the namespace the written declaration really binds.
    EXPECT_EQ(ticket->namespaceUri(), kPsk);
    EXPECT_EQ(ticket->attribute("version"), "1");
    EXPECT_EQ(ticket->attribute("xmlns:psf"), kPsf);
    EXPECT_EQ(ticket->attribute("xmlns:xsi"), "http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_EQ(ticket->attribute("xmlns:xsd"), "http://www.w3.org/2001/XMLSchema");
    EXPECT_EQ(ticket->attribute("xmlns:ns0000"), kNs0000);
    // Three items for four settings, in the order of the schema.
    ASSERT_EQ(ticket->childCount(), 3u);
    const auto feature = ticket->child(0);
    EXPECT_EQ(feature->qualifiedName(), "psf:Feature");
    EXPECT_EQ(feature->namespaceUri(), kPsf);
    EXPECT_EQ(feature->attribute("name"), "ns0000:JobLIPEnhanced");
    EXPECT_EQ(feature->child(0)->qualifiedName(), "psf:Option");
    // The ticket carries the option's name from the schema, not the value LIPENHANCED from the
    // settings. Reading turns the name back into that value.
    EXPECT_EQ(feature->child(0)->attribute("name"), "ns0000:LIPEnhanced");
    const auto on = ticket->child(1);
    EXPECT_EQ(on->qualifiedName(), "psf:ParameterInit");
    EXPECT_EQ(on->attribute("name"), "ns0000:JobLIPOn");
    EXPECT_EQ(on->child(0)->qualifiedName(), "psf:Value");
    // Comes from type="string" in the schema.
    EXPECT_EQ(on->child(0)->attribute("xsi:type"), "xsd:string");
    EXPECT_EQ(on->child(0)->text(), "On");
    EXPECT_EQ(ticket->child(2)->attribute("name"), "ns0000:JobLIPOverlay");

    // Read back through the document node and through the bare element.
    for (const Node* source : {document.get(), ticket.get()}) {
        SCOPED_TRACE(std::string(source->name()));
        // A fresh map for each source, so the second reading can't lean on the first.
        SettingsMap read;
        schema->ticketToSettings(*source, read);
        EXPECT_EQ(read.entries().size(), 3u);
        EXPECT_EQ(read.lookup("LimSelectedPattern"), Value("LIPENHANCED"));
        EXPECT_EQ(read.lookup("LimOn"), Value("On"));
        EXPECT_EQ(read.lookup("LimOverlay"), Value("True"));
    }
}

TEST(PrintTicketSchemaTest, WrittenItemsFollowTheSettings)
{
    const auto schema = PrintTicketSchema::parse(kLimSchema);
    // An option is chosen only by its exact text: another case or an integer matches nothing, and
    // the feature is left out without an error. A parameter is written whatever its text, even
    // when that is empty.
    const struct {
        const char* label;
        std::vector<std::pair<const char*, Value>> settings;
        std::vector<std::string> items;
    } cases[] = {
        {"no settings", {}, {}},
        {"option text in another case", {{"LimSelectedPattern", Value("lipenhanced")}}, {}},
        {"integer instead of the option text", {{"LimSelectedPattern", Value(1)}}, {}},
        {"empty text parameter", {{"LimOn", Value("")}}, {"ParameterInit ns0000:JobLIPOn"}},
        {"one parameter", {{"LimOverlay", Value("False")}}, {"ParameterInit ns0000:JobLIPOverlay"}},
        {"integer in a string parameter", {{"LimOn", Value(3)}}, {"ParameterInit ns0000:JobLIPOn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const SettingsMap settings = settingsOf(c.settings);
        const std::string xml = writeTicket(*schema, settings);
        EXPECT_EQ(itemsOf(xml), c.items);
        SettingsMap read;
        schema->ticketToSettings(*Node::parseDocument(xml), read);
        // Compared as text, since the integer 3 in a string parameter only has to come back as
        // "3".
        for (const auto& entry : read.entries())
            EXPECT_EQ(entry.second.toNarrow(), settings.lookup(entry.first).toNarrow()) << entry.first;
        // The loop above would also pass if nothing were read, so the number of settings has to
        // equal the number of items.
        EXPECT_EQ(read.entries().size(), c.items.size());
    }
}

TEST(PrintTicketSchemaTest, ScopeWritesTheTicketScopeAndNarrowerOnes)
{
    const auto schema = PrintTicketSchema::parse(R"(
        <PrintSchema prefix="ns0000" namespace="urn:scopes">
          <Parameter name="ns0000:JobP" key="J" type="string" scope="job"/>
          <Parameter name="ns0000:DocumentP" key="D" type="string" scope="document"/>
          <Parameter name="ns0000:PageP" key="P" type="string" scope="page"/>
        </PrintSchema>)");
    // All three keys are set in every case, so only the scope decides what is written.
    const SettingsMap settings = settingsOf({{"J", Value("j")}, {"D", Value("d")}, {"P", Value("p")}});
    // The scopes run from job over document to page. Each writes its own items and those further
    // in: job gives three, document two and page one.
    const struct {
        int scope;
        std::vector<std::string> items;
    } cases[] = {
        {PrintTicketSchema::kJobScope,
         {"ParameterInit ns0000:JobP", "ParameterInit ns0000:DocumentP", "ParameterInit ns0000:PageP"}},
        {PrintTicketSchema::kDocumentScope, {"ParameterInit ns0000:DocumentP", "ParameterInit ns0000:PageP"}},
        {PrintTicketSchema::kPageScope, {"ParameterInit ns0000:PageP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        EXPECT_EQ(itemsOf(writeTicket(*schema, settings, c.scope)), c.items);
    }
    const auto ticket = Node::makeElement("PrintTicket", "psk", "psk");
    // Only 0, 1 and 2 are scopes. Anything else is a mistake of the caller and raises
    // invalid_argument, not DomError.
    EXPECT_THROW(schema->settingsToTicket(*ticket, settings, 3), std::invalid_argument);
    EXPECT_THROW(schema->settingsToTicket(*ticket, settings, -1), std::invalid_argument);
}

TEST(PrintTicketSchemaTest, IntegerParametersWriteAndReadNumbers)
{
    const auto schema = PrintTicketSchema::parse(R"(
        <PrintSchema prefix="ns0000" namespace="urn:numbers">
          <Parameter name="ns0000:PageDots" key="LimDots" type="integer" scope="page"/>
          <Parameter name="ns0000:JobLIPOn" key="LimOn" type="string" scope="job"/>
        </PrintSchema>)");

    // The lowest 32-bit integer is written as -2147483647 - 1 because 2147483648 alone doesn't fit
    // an int. The text " +7 " is accepted as a number and written as plain 7, without blanks or
    // sign.
    const struct {
        Value setting;
        const char* written;
    } writes[] = {{Value(-2147483647 - 1), "-2147483648"}, {Value(" +7 "), "7"}};
    for (const auto& c : writes) {
        SCOPED_TRACE(c.written);
        const auto ticket = Node::parseDocument(writeTicket(*schema, settingsOf({{"LimDots", c.setting}})));
        // Leads from the document through the ticket and its ParameterInit to the Value element.
        const auto value = ticket->child(0)->child(0)->child(0);
        EXPECT_EQ(value->attribute("xsi:type"), "xsd:integer");
        EXPECT_EQ(value->text(), c.written);
        SettingsMap read;
        schema->ticketToSettings(*ticket, read);
        // The schema's type decides, so the setting given as text " +7 " comes back as an integer
        // as well.
        EXPECT_TRUE(read.lookup("LimDots").isInteger());
        EXPECT_EQ(read.lookup("LimDots").toNarrow(), c.written);
    }
    // On the way out, text with anything after the number raises instead of being cut to 7.
    EXPECT_THROW(writeTicket(*schema, settingsOf({{"LimDots", Value("7 dots")}})), Tess::DomError);

    // Refused are a trailing letter, one more than the 32-bit maximum 2147483647, empty text and a
    // blank between sign and digit.
    for (const char* bad : {"12x", "2147483648", "", "- 1"}) {
        SCOPED_TRACE(bad);
        // The valid JobLIPOn comes first on purpose: a reader that assigned while reading would
        // already have put LimOn into the map when the bad number turns up.
        const auto ticket = Node::parseDocument(ticketWith(
            "<psf:ParameterInit name=\"ns0000:JobLIPOn\"><psf:Value>On</psf:Value></psf:ParameterInit>"
            "<psf:ParameterInit name=\"ns0000:PageDots\"><psf:Value>" + std::string(bad) +
            "</psf:Value></psf:ParameterInit>"));
        SettingsMap read;
        try {
            schema->ticketToSettings(*ticket, read);
            ADD_FAILURE() << "accepted";
        } catch (const Tess::DomError& error) {
            // The message has to name the parameter at fault, so a user can find it in a long
            // ticket.
            EXPECT_NE(std::string(error.what()).find("ns0000:PageDots"), std::string::npos) << error.what();
        }
        EXPECT_TRUE(read.entries().empty());  // nothing assigned, the good item included
    }
}

TEST(PrintTicketSchemaTest, TicketItemsOutsideTheSchemaSetNothing)
{
    const auto schema = PrintTicketSchema::parse(kLimSchema);
    // Names are compared character by character, prefix included. An unknown option, the prefix
    // ns0001, lower case, a missing prefix and a trailing blank each miss. In the last ticket the
    // first JobLIPEnhanced has no option, and the complete one after it is not looked at.
    const char* const tickets[] = {
        "<psf:Feature name=\"ns0000:JobLIPEnhanced\"><psf:Option name=\"ns0000:LIPOther\"/></psf:Feature>",
        "<psf:Feature name=\"ns0001:JobLIPEnhanced\"><psf:Option name=\"ns0001:LIPEnhanced\"/></psf:Feature>"
        "<psf:ParameterInit name=\"ns0001:JobLIPOn\"><psf:Value>Off</psf:Value></psf:ParameterInit>",
        "<psf:Feature name=\"ns0000:joblipenhanced\"><psf:Option name=\"ns0000:LIPEnhanced\"/></psf:Feature>",
        "<psf:Feature name=\"JobLIPEnhanced\"><psf:Option name=\"LIPEnhanced\"/></psf:Feature>",
        "<psf:Feature name=\"ns0000:JobLIPEnhanced\"><psf:Option name=\"ns0000:LIPEnhanced \"/></psf:Feature>",
        // Only direct children of the ticket are items.
        "<psf:Property name=\"x\"><psf:ParameterInit name=\"ns0000:JobLIPOn\"><psf:Value>Off</psf:Value>"
        "</psf:ParameterInit></psf:Property>",
        // A parameter's name on a feature; the first of a name counts.
        "<psf:Feature name=\"ns0000:JobLIPOn\"><psf:Option name=\"ns0000:LIPEnhanced\"/></psf:Feature>"
        "<psf:Feature name=\"ns0000:JobLIPEnhanced\"/>"
        "<psf:Feature name=\"ns0000:JobLIPEnhanced\"><psf:Option name=\"ns0000:LIPEnhanced\"/></psf:Feature>",
    };
    for (const char* items : tickets) {
        SCOPED_TRACE(items);
        // Two keys start with a value and LimOverlay is absent, so the checks catch both
        // overwriting and adding.
        SettingsMap settings = settingsOf({{"LimSelectedPattern", Value("before")}, {"LimOn", Value("before")}});
        schema->ticketToSettings(*Node::parseDocument(ticketWith(items)), settings);
        EXPECT_EQ(settings.lookup("LimSelectedPattern"), Value("before"));
        EXPECT_EQ(settings.lookup("LimOn"), Value("before"));
        EXPECT_FALSE(settings.contains("LimOverlay"));
    }
}

TEST(PrintTicketSchemaTest, TicketsThatCannotBeUsedRaise)
{
    const auto schema = PrintTicketSchema::parse(kLimSchema);
    const SettingsMap settings = settingsOf({{"LimOn", Value("On")}});
    SettingsMap read;

    // A root in the right namespace but with another name is refused for reading and for writing.
    const auto other = Node::parseDocument("<psk:JobTicket xmlns:psk=\"" + std::string(kPsk) + "\"/>");
    EXPECT_THROW(schema->ticketToSettings(*other, read), Tess::DomError);
    EXPECT_THROW(schema->settingsToTicket(*other->child(0), settings, 0), Tess::DomError);
    // A parameter without a Value raises, unlike a feature without an Option, which just sets
    // nothing.
    const auto noValue = Node::parseDocument(ticketWith("<psf:ParameterInit name=\"ns0000:JobLIPOn\"/>"));
    EXPECT_THROW(schema->ticketToSettings(*noValue, read), Tess::DomError);
    EXPECT_TRUE(read.entries().empty());

    // Writing twice into one ticket, or under a prefix bound elsewhere.
    const auto ticket = Node::makeElement("PrintTicket", "psk", "psk");
    schema->settingsToTicket(*ticket, settings, 0);
    EXPECT_THROW(schema->settingsToTicket(*ticket, settings, 0), Tess::DomError);
    const auto rebound = Node::makeElement("PrintTicket", "psk", "psk");
    // The prefix already stands for another namespace here, so names written under it would mean
    // something else.
    rebound->setAttribute("xmlns:ns0000", "urn:another");
    EXPECT_THROW(schema->settingsToTicket(*rebound, settings, 0), Tess::DomError);
    // The refusal comes before the first item is added, so the caller's element gains no children.
    EXPECT_EQ(rebound->childCount(), 0u);
}

TEST(PrintTicketSchemaTest, BadSchemaDocumentsRaise)
{
    // Wraps the items in a root that is valid by default; the cases about the root pass their own
    // attributes.
    const auto schema = [](const std::string& items, const char* rootAttributes = "prefix=\"ns0000\" namespace=\"urn:x\"") {
        return std::string("<PrintSchema ") + rootAttributes + ">" + items + "</PrintSchema>";
    };
    // Valid by itself. It takes the key K and the name ns0000:F, which the last two cases then use
    // again.
    const std::string feature = "<Feature name=\"ns0000:F\" key=\"K\" scope=\"job\"><Option name=\"ns0000:O\" value=\"v\"/></Feature>";
    // `expected` is a piece of the message, so a schema refused for some other reason fails the
    // test. The prefix psf is reserved because tickets use it for their own elements. An option
    // value may occur once, as it has to pick one option, and keys and names are shared between
    // features and parameters.
    const struct {
        const char* label;
        std::string text;
        const char* expected;
    } cases[] = {
        {"not XML", "PrintSchema", "XML error"},
        {"another document", "<PrintTicket/>", "<PrintSchema>"},
        {"no prefix", schema("", "namespace=\"urn:x\""), "prefix"},
        {"reserved prefix", schema("", "prefix=\"psf\" namespace=\"urn:x\""), "prefix"},
        {"no namespace", schema("", "prefix=\"ns0000\""), "namespace"},
        {"unknown element", schema("<Feture/>"), "<Feture>"},
        {"foreign prefix", schema("<Parameter name=\"ns0001:P\" key=\"K\" type=\"string\" scope=\"job\"/>"), "ns0001:P"},
        {"unprefixed name", schema("<Parameter name=\"P\" key=\"K\" type=\"string\" scope=\"job\"/>"), "'P'"},
        {"no key", schema("<Parameter name=\"ns0000:P\" type=\"string\" scope=\"job\"/>"), "key"},
        {"unknown scope", schema("<Parameter name=\"ns0000:P\" key=\"K\" type=\"string\" scope=\"sheet\"/>"), "sheet"},
        {"unknown type", schema("<Parameter name=\"ns0000:P\" key=\"K\" type=\"bool\" scope=\"job\"/>"), "bool"},
        {"feature without option", schema("<Feature name=\"ns0000:F\" key=\"K\" scope=\"job\"/>"), "no option"},
        {"option without value", schema("<Feature name=\"ns0000:F\" key=\"K\" scope=\"job\"><Option name=\"ns0000:O\"/></Feature>"), "no value"},
        {"repeated option value", schema("<Feature name=\"ns0000:F\" key=\"K\" scope=\"job\"><Option name=\"ns0000:O\" value=\"v\"/><Option name=\"ns0000:Q\" value=\"v\"/></Feature>"), "repeats"},
        {"key twice", schema(feature + "<Parameter name=\"ns0000:P\" key=\"K\" type=\"string\" scope=\"job\"/>"), "'K'"},
        {"name twice", schema(feature + "<Parameter name=\"ns0000:F\" key=\"L\" type=\"string\" scope=\"job\"/>"), "twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            // The result is dropped, as only the exception matters.
            PrintTicketSchema::parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const Tess::DomError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

TEST(PrintTicketSchemaTest, LoadNamesThePathAndReadsThePluginSchema)
{
    // Reads the schema the plug-in ships with, so a change to its names, keys or namespace has to
    // be made in kLimSchema too.
    const auto schema = PrintTicketSchema::load(realSchemaPath());
    EXPECT_EQ(schema->prefix(), "ns0000");
    EXPECT_EQ(schema->namespaceUri(), kNs0000);
    const SettingsMap settings = settingsOf({
        {"LimSelectedPattern", Value("LIPENHANCED")},
        {"LimOn", Value("On")},
        {"LimOverlay", Value("False")},
    });
    // The file and the text above give the same ticket.
    const std::string xml = writeTicket(*schema, settings);
    // Comparing whole ticket texts covers the items, their order and the declarations at once.
    EXPECT_EQ(xml, writeTicket(*PrintTicketSchema::parse(kLimSchema), settings));
    SettingsMap read;
    schema->ticketToSettings(*Node::parseDocument(xml), read);
    // All three values are strings, so the maps can be compared directly, without going through
    // text.
    EXPECT_EQ(read.entries(), settings.entries());

    TempDir dir;
    // Well-formed XML with the wrong root: it can be read and parsed, and fails only as a schema.
    WriteFileBytes(dir.file("not-a-schema.xml"), "<PrintTicket/>");
    for (const char* name : {"missing.xml", "not-a-schema.xml"}) {
        SCOPED_TRACE(name);
        // Caught as the common base, since the two files raise different types. Both messages must
        // hold the full path.
        try {
            PrintTicketSchema::load(Tess::Path(dir.file(name)));
            ADD_FAILURE() << "accepted";
        } catch (const Tess::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(dir.file(name)), std::string::npos) << error.what();
        }
    }
    // The type tells the two apart: ResourceError for a file that can't be read, DomError for one
    // whose content is no schema.
    EXPECT_THROW(PrintTicketSchema::load(Tess::Path(dir.file("missing.xml"))), Tess::ResourceError);
    EXPECT_THROW(PrintTicketSchema::load(Tess::Path(dir.file("not-a-schema.xml"))), Tess::DomError);
}
