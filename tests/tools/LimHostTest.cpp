// limhost end to end: the framework host loading the real plug-in library and
// the companion stand-ins, as the driver's host does.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Runs the LIMHOST program with these arguments and returns its exit code and both output streams.
// The vector is taken by value, so putting the program's path in front changes only this copy.
ProgramResult LimHost(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), LIMHOST);
    return RunProgram(arguments);
}

// Each row gives onload a plug-in list and compares its JSON report. In "names",
// latentimagemarkpack goes when the feature is ruled out, as in effect,lip,latentimagemarkpack
// becoming effect,lip on a monochrome model, but stays when it stands after ";". A lip that is
// loaded but not listed is added at the end.
TEST(LimHostTest, StartUpDecisionsAndThePrintersPluginList)
{
    // JSON null in an expected report: under "registry" no list was written, under "lip_enabled"
    // there is no plug-in named exactly lip to report on, even where mylipx counts towards
    // "enabled".
    const json none = nullptr;
    const struct {
        const char* what;
        std::vector<std::string> options;
        json expected;
    } cases[] = {
        {"offered: nothing is written",
         {"--plugins", "effect,lip,latentimagemarkpack"},
         {{"enabled", true}, {"lip_enabled", true}, {"names", {"effect", "lip", "latentimagemarkpack"}}, {"registry", none}}},
        {"a monochrome model",
         {"--plugins", "effect,lip,latentimagemarkpack", "--set", "MonochromeModel=True"},
         {{"enabled", false}, {"lip_enabled", true}, {"names", {"effect", "lip"}}, {"registry", {"effect", "lip"}}}},
        {"lip loaded but not configured: enabled and added",
         {"--plugins", "effect,latentimagemarkpack", "--loaded", "effect,latentimagemarkpack,lip"},
         {{"enabled", true},
          {"lip_enabled", true},
          {"names", {"effect", "latentimagemarkpack", "lip"}},
          {"registry", {"effect", "latentimagemarkpack", "lip"}}}},
        {"no lip at all",
         {"--plugins", "effect,latentimagemarkpack"},
         {{"enabled", false}, {"lip_enabled", none}, {"names", {"effect"}}, {"registry", {"effect"}}}},
        {"entries after \";\" do not count and are kept",
         {"--plugins", "lip,;,effect,latentimagemarkpack"},
         {{"enabled", false},
          {"lip_enabled", true},
          {"names", {"lip", ";", "effect", "latentimagemarkpack"}},
          {"registry", {"lip", ";", "effect", "latentimagemarkpack"}}}},
        {"the words inside longer names count",
         {"--plugins", "zz_effect_ext,mylipx,latentimagemarkpack", "--loaded", "latentimagemarkpack"},
         {{"enabled", true}, {"lip_enabled", none}, {"names", {"zz_effect_ext", "mylipx", "latentimagemarkpack"}},
          {"registry", none}}},
        {"Universal and Pinewood rule the feature out",
         {"--plugins", "lip,effect,latentimagemarkpack", "--set", "ModelSelection=Pinewood"},
         {{"enabled", false}, {"lip_enabled", true}, {"names", {"effect", "lip"}}, {"registry", {"effect", "lip"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each row, since onload may write a plug-in list that the next row
        // would otherwise start from.
        TempDir registry;
        std::vector<std::string> arguments = {"--registry", registry.path(), "--printer", "Office MFP"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // The command comes after all the options.
        arguments.push_back("onload");
        const ProgramResult run = LimHost(arguments);
        // Stops the whole test here, so the output of a failed run is never parsed as JSON.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Compares the whole object, so a missing or extra key fails too, and so does a different
        // order of names.
        EXPECT_EQ(json::parse(run.out), c.expected);
    }
}

TEST(LimHostTest, EnhancedSettingsSurviveARoundTripThroughATicketFile)
{
    TempDir dir;
    // to-ticket writes the ticket to standard output and the resulting settings as JSON to
    // standard error, so the two are checked separately. Only Lip settings go in, yet the Lim ones
    // must come out set as well.
    const ProgramResult written = LimHost({"--set", "LipSelectedPattern=LIPENHANCED", "--set", "LipOn=On", "--set",
                                           "LipOverlay=True", "--set", "LipMaxProfile=21", "to-ticket"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NE(written.out.find("PrintTicket"), std::string::npos);
    const json after = json::parse(written.err);
    EXPECT_EQ(after["LimOn"], "On");
    EXPECT_EQ(after["LimSelectedPattern"], "LIPENHANCED");
    WriteFileBytes(dir.file("ticket.xml"), written.out);

    // A second process gets nothing but the file, so the values below can only have come through
    // the ticket.
    const ProgramResult read = LimHost({"from-ticket", dir.file("ticket.xml")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const json settings = json::parse(read.out);
    EXPECT_EQ(settings["LipOn"], "On");
    EXPECT_EQ(settings["LipOverlay"], "True");
    EXPECT_EQ(settings["LipSelectedPattern"], "LIPENHANCED");
}

// A ticket that cannot be used exits with 1 and one line naming the file; a wrong command line
// exits with 2 and the usage text.
TEST(LimHostTest, BadTicketsAndCommandLinesGetOneLine)
{
    TempDir dir;
    WriteFileBytes(dir.file("text.xml"), "this is not XML");
    WriteFileBytes(dir.file("other.xml"), "<Invoice/>");
    // Fully expanded, the entity is only 5 x 10 = 50 characters, so this row costs no memory even
    // where a parser expands it.
    WriteFileBytes(dir.file("bomb.xml"), "<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                                         "<PrintTicket>&b;</PrintTicket>");
    // missing.xml is never written, which covers a file that cannot be opened.
    for (const char* file : {"text.xml", "other.xml", "bomb.xml", "missing.xml"}) {
        SCOPED_TRACE(file);
        const ProgramResult run = LimHost({"from-ticket", dir.file(file)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    }
    // In order: no command, an unknown command, a missing operand, one too many, a setting without
    // "=", an option without its value, ensure-patterns without --user-path, and an unknown
    // option.
    const std::vector<std::vector<std::string>> usage = {
        {}, {"fly"}, {"from-ticket"}, {"onload", "extra"}, {"--set", "novalue", "onload"}, {"--plugins"},
        {"ensure-patterns"}, {"--bogus", "onload"}};
    for (const auto& arguments : usage) {
        const ProgramResult run = LimHost(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: limhost"), std::string::npos);
    }
}

TEST(LimHostTest, EnsurePatternsCreatesTheUsersFileOnce)
{
    TempDir dir;
    const ProgramResult first = LimHost({"--user-path", dir.path(), "ensure-patterns"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The path is compared as text, so the host must join folder and name with "/" as
    // TempDir::file does.
    EXPECT_EQ(first.out, dir.file("Qvxlim.xml") + "\n");
    EXPECT_NE(ReadFileBytes(dir.file("Qvxlim.xml")).find("<Section key=\"MFP-A16\">"), std::string::npos);
    // Swaps in content the host would not write itself, so that a second run that created the file
    // again would show.
    WriteFileBytes(dir.file("Qvxlim.xml"), "<SettingsStore/>");
    EXPECT_EQ(LimHost({"--user-path", dir.path(), "ensure-patterns"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.file("Qvxlim.xml")), "<SettingsStore/>");
}

} // namespace
