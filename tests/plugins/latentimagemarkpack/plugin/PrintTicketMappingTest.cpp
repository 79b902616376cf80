/*
 * Checks the mapping between the plug-in's settings and print tickets in both directions.
 * fromPrintTicket() may change the settings only when the ticket carries the enhanced feature with
 * its option, and toPrintTicket() fills a ticket only for the enhanced pattern. Settings are
 * turned into plain text maps so that a whole state can be compared at once, and the last test
 * sends a written ticket through XML text and back.
 */
#include "platform/io/Dom.h"
#include "platform/devlink/PTPlugin.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Settings = std::map<std::string, std::string>;

// Comparing the whole map also catches a key that should not have been added, which single lookups
// would miss.
Settings Texts(const Tess::SettingsMap& map)
{
    Settings texts;
    for (const auto& [key, value] : map.entries())
        texts[std::string(key)] = std::string(value.toNarrow());
    return texts;
}

Tess::SettingsMap FromTexts(const Settings& texts)
{
    Tess::SettingsMap map;
    for (const auto& [key, value] : texts)
        map.entry(key) = Tess::Value(value);
    return map;
}

// plugin_ points into the plug-in held by host_ and is null when loading or the cast fails, so
// each test checks it first.
class PrintTicketMappingTest : public testing::Test {
protected:
    PrintTicketMappingTest()
    {
        host_.load({"latentimagemarkpack"});
        plugin_ = dynamic_cast<Tess::PTPlugin*>(host_.find("latentimagemarkpack"));
    }
    PluginHost host_;
    Tess::PTPlugin* plugin_ = nullptr;
};

// Both prefixes are bound to the same namespace. The "another prefix" row can therefore differ
// only by the prefix, and shows that names are matched as written.
constexpr char kHeader[] =
    R"(<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
    R"(xmlns:ns0000="urn:lim" xmlns:ns0001="urn:lim" version="1">)";
// Each ticket of the table carries these values, even those that must be ignored, so an unchanged
// result proves that parameters alone are not enough.
constexpr char kParameters[] =
    R"(<psf:ParameterInit name="ns0000:JobLIPOn"><psf:Value xsi:type="xsd:string">On</psf:Value></psf:ParameterInit>)"
    R"(<psf:ParameterInit name="ns0000:JobLIPOverlay"><psf:Value xsi:type="xsd:string">True</psf:Value></psf:ParameterInit>)";

std::string Ticket(const std::string& features)
{
    return std::string(kHeader) + features + kParameters + "</psf:PrintTicket>";
}

// The on/off values are the opposite of those in the ticket, so a ticket read by mistake would
// show.
const Settings kBefore = {{"LipOn", "Off"}, {"LipOverlay", "False"}, {"LipSelectedPattern", "Pattern1"}};
// Each Lim key repeats the value of its Lip twin; both sets have to agree after a ticket is read
// or written.
const Settings kEnhanced = {{"LimOn", "On"},          {"LimOverlay", "True"},       {"LimSelectedPattern", "LIPENHANCED"},
                            {"LipOn", "On"},          {"LipOverlay", "True"},       {"LipSelectedPattern", "LIPENHANCED"}};

TEST_F(PrintTicketMappingTest, TicketsAreReadOnlyWhenTheyCarryTheEnhancedFeatureAndOption)
{
    ASSERT_NE(plugin_, nullptr);
    const std::string enhanced =
        R"(<psf:Feature name="ns0000:JobLIPEnhanced"><psf:Option name="ns0000:LIPEnhanced"/></psf:Feature>)";
    // One matching option is needed, but a second one does not spoil the ticket.
    const struct {
        const char* what;
        std::string ticket;
        bool bareRoot;  // hand over the PrintTicket element instead of the document node
        Settings after;
    } cases[] = {
        {"document node", Ticket(enhanced), false, kEnhanced},
        {"bare root element", Ticket(enhanced), true, kEnhanced},
        {"no feature", Ticket(""), false, kBefore},
        {"another option",
         Ticket(R"(<psf:Feature name="ns0000:JobLIPEnhanced"><psf:Option name="ns0000:LIPStandard"/></psf:Feature>)"),
         false, kBefore},
        {"another prefix",
         Ticket(R"(<psf:Feature name="ns0001:JobLIPEnhanced"><psf:Option name="ns0001:LIPEnhanced"/></psf:Feature>)"),
         false, kBefore},
        {"option without a name",
         Ticket(R"(<psf:Feature name="ns0000:JobLIPEnhanced"><psf:Option/></psf:Feature>)"), false, kBefore},
        {"two matching options",
         Ticket(R"(<psf:Feature name="ns0000:JobLIPEnhanced"><psf:Option name="ns0000:LIPEnhanced"/>)"
                R"(<psf:Option name="ns0000:LIPEnhanced"/></psf:Feature>)"),
         false, kEnhanced},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, since fromPrintTicket() writes into the map it is given.
        Tess::SettingsMap settings = FromTexts(kBefore);
        Tess::SmartPtr<Tess::Dom::Node> document = Tess::Dom::Node::parseDocument(c.ticket);
        // child(0) is the root element because the ticket text has nothing in front of it.
        Tess::SmartPtr<Tess::Dom::Node> given = c.bareRoot ? document->child(0) : document;
        plugin_->fromPrintTicket(given, settings);
        EXPECT_EQ(Texts(settings), c.after);
    }
}

TEST_F(PrintTicketMappingTest, OnlyTheEnhancedPatternIsWrittenAndItsKeysAreCopiedFirst)
{
    ASSERT_NE(plugin_, nullptr);
    // The pattern differs from the key only in its last letter, a small d. LimOn holds "Keep", so
    // copying LipOn over it would be seen.
    Tess::SettingsMap other = FromTexts({{"LipSelectedPattern", "LIPENHANCEd"}, {"LipOn", "On"}, {"LimOn", "Keep"}});
    const auto bare = plugin_->toPrintTicket(other, 0);
    EXPECT_EQ(bare->name(), "PrintTicket");
    EXPECT_EQ(bare->childCount(), 0u);
    EXPECT_EQ(Texts(other), (Settings{{"LimOn", "Keep"}, {"LipOn", "On"}, {"LipSelectedPattern", "LIPENHANCEd"}}));

    Tess::SettingsMap enhanced = FromTexts({{"LipSelectedPattern", "LIPENHANCED"}, {"LipOn", "On"}, {"LipOverlay", "True"}});
    const auto ticket = plugin_->toPrintTicket(enhanced, 0);
    // The call also changes the settings passed in: three Lip keys went in, and their three Lim
    // copies bring the map to the six of kEnhanced.
    EXPECT_EQ(Texts(enhanced), kEnhanced);

    // Read back into fresh settings through the XML text, as a spooler would.
    Tess::SettingsMap fresh;
    // The map starts empty, so all six values have to come out of the ticket.
    plugin_->fromPrintTicket(Tess::Dom::Node::parseDocument(ticket->toXml()), fresh);
    EXPECT_EQ(Texts(fresh), kEnhanced);
}

} // namespace
