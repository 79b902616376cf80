// limhost end to end: the framework host loading the real plug-in library and
// the companion stand-ins, as the driver's host does.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

ProgramResult LimHost(std::vector<std::string> arguments)
{
    // The program path goes first, ahead of the options and the command; the list is taken by
    // value so that this leaves the caller's own copy alone.
    arguments.insert(arguments.begin(), LIMHOST);
    return RunProgram(arguments);
}

TEST(LimHostTest, StartUpDecisionsAndThePrintersPluginList)
{
    // Null stands for two things in the expected objects: in "registry" that no list was written,
    // and in "lip_enabled" that lip itself is not among the loaded plug-ins. A longer name such as
    // mylipx does not fill the second.
    const json none = nullptr;
    // Where a registry list is expected it equals "names", so what is written is the list as
    // finally decided. In the Pinewood case lip moves behind effect although --plugins gives it
    // first; in the ";" case the order stays, as effect stands after the separator there.
    const struct {
        const char* what;
        std::vector<std::string> options;
        // A braced list becomes a JSON object only when each element is itself a pair that starts
        // with a string; otherwise it becomes an array. The outer lists are therefore objects and
        // the lists of names arrays.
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
        // Each case gets its own registry directory, as onload may write to it and a list left by
        // one case would alter the next.
        TempDir registry;
        std::vector<std::string> arguments = {"--registry", registry.path(), "--printer", "Office MFP"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // Options come before the command, so the command is added last.
        arguments.push_back("onload");
        const ProgramResult run = LimHost(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Whole objects are compared, so a key too many or too few fails as well as a wrong value.
        EXPECT_EQ(json::parse(run.out), c.expected);
    }
}

TEST(LimHostTest, EnhancedSettingsSurviveARoundTripThroughATicketFile)
{
    TempDir dir;
    // Only Lip names are set here. The checks on LimOn and LimSelectedPattern below show that the
    // values are carried over to the Lim names.
    const ProgramResult written = LimHost({"--set", "LipSelectedPattern=LIPENHANCED", "--set", "LipOn=On", "--set",
                                           "LipOverlay=True", "--set", "LipMaxProfile=21", "to-ticket"});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NE(written.out.find("PrintTicket"), std::string::npos);
    // to-ticket keeps its two results apart: the ticket on standard output, ready to be saved, and
    // the settings as JSON on standard error.
    const json after = json::parse(written.err);
    EXPECT_EQ(after["LimOn"], "On");
    EXPECT_EQ(after["LimSelectedPattern"], "LIPENHANCED");
    WriteFileBytes(dir.file("ticket.xml"), written.out);

    // A second process, given no --set, so the values it prints can only have come through the
    // ticket file.
    const ProgramResult read = LimHost({"from-ticket", dir.file("ticket.xml")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const json settings = json::parse(read.out);
    EXPECT_EQ(settings["LipOn"], "On");
    EXPECT_EQ(settings["LipOverlay"], "True");
    EXPECT_EQ(settings["LipSelectedPattern"], "LIPENHANCED");
}

TEST(LimHostTest, BadTicketsAndCommandLinesGetOneLine)
{
    TempDir dir;
    WriteFileBytes(dir.file("text.xml"), "this is not XML");
    WriteFileBytes(dir.file("other.xml"), "<Invoice/>");
    // Well-formed XML with the expected root element, so neither of those can be the ground for
    // refusing it. The entities expand to only 5 x 10 = 50 characters, so the refusal cannot
    // depend on a huge expansion either.
    WriteFileBytes(dir.file("bomb.xml"), "<!DOCTYPE t [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                                         "<PrintTicket>&b;</PrintTicket>");
    // missing.xml is never written; it covers a ticket that cannot be opened.
    for (const char* file : {"text.xml", "other.xml", "bomb.xml", "missing.xml"}) {
        SCOPED_TRACE(file);
        const ProgramResult run = LimHost({"from-ticket", dir.file(file)});
        EXPECT_EQ(run.exitCode, 1);
        // Exactly one newline means exactly one line of error, with no parser details after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    }
    // Missing, unknown and surplus words, options without a usable value, and ensure-patterns
    // without a user path, where an empty path counts as none. The last literal is split because a
    // \x escape takes in every hex digit that follows, and b is one; the byte 0xFF never occurs in
    // valid UTF-8.
    const std::vector<std::vector<std::string>> usage = {
        {}, {"fly"}, {"from-ticket"}, {"onload", "extra"}, {"--set", "novalue", "onload"}, {"--plugins"},
        {"ensure-patterns"}, {"--bogus", "onload"}, {"--user-path", "", "ensure-patterns"},
        {"--printer", "a\xff" "b", "onload"}};
    for (const auto& arguments : usage) {
        const ProgramResult run = LimHost(arguments);
        // Exit code 2 is for a wrong command line, 1 for a ticket that could not be read, so a
        // calling script can tell them apart.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: limhost"), std::string::npos);
    }
}

TEST(LimHostTest, EnsurePatternsCreatesTheUsersFileOnce)
{
    TempDir dir;
    const ProgramResult first = LimHost({"--user-path", dir.path(), "ensure-patterns"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The command prints the path of the file, and nothing else.
    EXPECT_EQ(first.out, dir.file("Qvxlim.xml") + "\n");
    EXPECT_NE(ReadFileBytes(dir.file("Qvxlim.xml")).find("<Section key=\"MFP-A16\">"), std::string::npos);
    // Swaps in a store without the MFP-A16 section, so that a second run which rebuilt or
    // completed the file would show.
    WriteFileBytes(dir.file("Qvxlim.xml"), "<SettingsStore/>");
    EXPECT_EQ(LimHost({"--user-path", dir.path(), "ensure-patterns"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.file("Qvxlim.xml")), "<SettingsStore/>");
}

// A limhost ui run of a script kept beside the tests; one JSON object a line.
std::vector<json> RunUi(const std::string& script, std::vector<std::string> options = {},
                        const std::map<std::string, std::string>& environment = {})
{
    TempDir dir;
    std::vector<std::string> arguments = {LIMHOST, "--user-path", dir.path(), "--registry", dir.file("registry")};
    // Options go in before "ui"; the script path has to follow it.
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("ui");
    arguments.push_back(std::string(UI_SCRIPTS) + "/" + script);
    const ProgramResult run = RunProgram(arguments, environment);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used in
    // a function that returns one. Callers therefore assert the number of lines themselves before
    // they index into them.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<json> lines;
    std::istringstream out(run.out);
    // A line that is not JSON makes parse throw, which fails the test that called.
    for (std::string line; std::getline(out, line);)
        lines.push_back(json::parse(line));
    return lines;
}

TEST(LimHostUiTest, TheEnhancedDialogAcceptedStoresItsValuesAndTheSerialNumber)
{
    const std::vector<json> lines = RunUi("enhanced_accept.jsonl", {"--config", "helpfile=lim.chm", "--config",
                                                                     "helpid=LIPEnhanced"});
    // The indexes below count from 0, so lines[9] is the state after the tenth and last line of
    // the script.
    ASSERT_EQ(lines.size(), 10u);
    // With the Enhanced entry the pattern can be edited, while adding one is not on offer.
    EXPECT_EQ(lines[0]["controls"]["LipEditPattern"]["enabled"], true);
    EXPECT_EQ(lines[0]["controls"]["LipAddPattern"]["enabled"], false);
    EXPECT_EQ(lines[2]["window"], "LIPEnhancedDialog");
    EXPECT_EQ(lines[3]["controls"]["LIPEnhanced_DTBImage"]["text"],
              "chrome://latentimagemarkpack/content/bitmaps/lip12.bmp");
    // 32 characters, the full length the tracking text may have.
    EXPECT_EQ(lines[4]["controls"]["LIPEnhanced_txtSuppTrackInfo"]["text"], "01234567890123456789012345678901");
    // Each help request is recorded as a pair of file and topic, here the two values given by
    // --config above.
    EXPECT_EQ(lines[5]["help"], json::array({json::array({"lim.chm", "LIPEnhanced"})}));
    // The version dialog takes the focus, and the next line shows it returning to the dialog
    // below.
    EXPECT_EQ(lines[6]["window"], "LIPVersionDialog");
    EXPECT_EQ(lines[7]["window"], "LIPEnhancedDialog");
    const json& last = lines[9];
    EXPECT_EQ(last["window"], "LipPage");
    EXPECT_EQ(last["settings"]["MFPSerialNo"], "SN-0042");
    EXPECT_EQ(last["settings"]["EnhancedLIPDensity"], "Thick");
    EXPECT_EQ(last["settings"]["EnhancedLIPTrackingData"], "01234567890123456789012345678901");
    EXPECT_EQ(last["settings"]["LipOverlay"], "True");
    // A JSON number, unlike the overlay setting, which is the string "True"; comparing with "21"
    // would fail.
    EXPECT_EQ(last["settings"]["LipMaxProfile"], 21);
    // One query to the device supplies the serial number; the cancelled dialog in a later test
    // makes none and stores none.
    EXPECT_EQ(last["device_queries"], 1);
    EXPECT_EQ(last["generic_edits"], 0);
    EXPECT_EQ(last["list"].back(), json::array({"Enhanced", "LIPENHANCED"}));
}

// Characters outside the Basic Multilingual Plane are kept whole, and the
// tracking text's limit of 32 bytes in the ANSI code page counts each as the
// code page measures it: one byte for its default character in 1252, four in
// UTF-8. limhost gui must give the same lines (LimHostGuiTest).
TEST(LimHostUiTest, TextOutsideTheBasicPlaneIsTypedWholeAndMeasuredInTheCodePage)
{
    const std::string digits = "0123456789012345678901234567890";  // 31 bytes in either code page
    const struct {
        const char* codePage;
        // In 1252 the 31 digits and one byte for U+1F600 make 32, so the text is full before
        // U+20BB7. In UTF-8 the same character would make 31 + 4 = 35 and is left out. The text
        // ends there: "x" alone would still have fitted, but nothing after the first character
        // that does not fit is taken.
        std::string cut;  // what the text of 31 digits, U+1F600, U+20BB7 and "xyz" keeps
    } cases[] = {
        {"1252", digits + "\U0001F600"},
        {"65001", digits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::vector<json> lines = RunUi("enhanced_wide_text.jsonl", {}, {{"LIM_ANSI_CODEPAGE", c.codePage}});
        ASSERT_EQ(lines.size(), 5u);
        // Five characters that come to 5 bytes in 1252 and 11 in UTF-8, so the limit plays no part
        // in this step.
        EXPECT_EQ(lines[2]["controls"]["LIPEnhanced_txtSuppTrackInfo"]["text"], "A\U0001F600B\U00020BB7C");
        EXPECT_EQ(lines[2]["settings"]["EnhancedLIPTrackingData"], "A\U0001F600B\U00020BB7C");
        EXPECT_EQ(lines[3]["controls"]["LIPEnhanced_txtSuppTrackInfo"]["text"], c.cut);
        EXPECT_EQ(lines[4]["window"], "LipPage");
        // After the dialog closes, the stored setting is the shortened text, the same as the box
        // showed.
        EXPECT_EQ(lines[4]["settings"]["EnhancedLIPTrackingData"], c.cut);
    }
}

TEST(LimHostUiTest, TheEnhancedDialogCancelledPutsTheValuesBack)
{
    const std::vector<json> lines = RunUi("enhanced_cancel.jsonl");
    ASSERT_EQ(lines.size(), 6u);
    // The new density is in the settings while the dialog is still open, so cancelling has to
    // restore the old value and not merely skip a store.
    EXPECT_EQ(lines[4]["settings"]["EnhancedLIPDensity"], "Thick");
    const json& last = lines[5];
    EXPECT_EQ(last["window"], "LipPage");
    EXPECT_EQ(last["settings"]["EnhancedLIPDensity"], "Thin");
    EXPECT_EQ(last["settings"]["EnhancedLIPTrackingData"], "kept");
    // contains is used because [] on a const json object requires the key to exist.
    EXPECT_FALSE(last["settings"].contains("MFPSerialNo"));
    EXPECT_EQ(last["device_queries"], 0);
    EXPECT_EQ(last["generic_edits"], 0);
}

TEST(LimHostUiTest, WhatAPersonCannotDoIsAnErrorAndTheRunGoesOn)
{
    const std::vector<json> lines = RunUi("page_errors.jsonl");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1]["generic_edits"], 1);  // Edit on an ordinary pattern: the generic editor
    EXPECT_EQ(lines[1]["device_queries"], 0);
    // Each refused step still gives its own output line, so the lines keep their places, and RunUi
    // has checked that the exit code stays 0.
    for (const std::size_t i : {3u, 4u, 5u, 6u, 7u, 11u})
        EXPECT_TRUE(lines[i].contains("error")) << i << ": " << lines[i].dump();
    // The message tells a control that is disabled from one that does not exist, which the next
    // check expects to be named.
    EXPECT_NE(lines[3]["error"].get<std::string>().find("disabled"), std::string::npos);
    EXPECT_NE(lines[4]["error"].get<std::string>().find("NoSuchControl"), std::string::npos);
    // LipOn off with the Enhanced entry selected: Add, Edit, Remove and the overlay box go off.
    for (const char* id : {"LipAddPattern", "LipEditPattern", "LipRemovePattern", "LipOverlayPattern"})
        EXPECT_EQ(lines[8]["controls"][id]["enabled"], false) << id;
    EXPECT_EQ(lines[9]["settings"]["EnhancedLIP"], "Off");
    EXPECT_EQ(lines[10]["window"], nullptr);  // the page was accepted and closed
    // Settings are still reported once no window is left.
    EXPECT_EQ(lines[10]["settings"]["EnhancedLIPDensity"], "0");
}

TEST(LimHostUiTest, AButtonIsPressedOnlyByTrue)
{
    // accept, cancel, close and help with false or another value: an error
    // line each, and the page stays open with nothing pressed.
    const std::vector<json> lines = RunUi("press_not_true.jsonl");
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(lines[i].contains("error")) << i << ": " << lines[i].dump();
        EXPECT_NE(lines[i]["error"].get<std::string>().find("needs true"), std::string::npos) << lines[i].dump();
    }
    // The sixth line shows that the five refusals left the page usable: it succeeds, and a window
    // still has the focus.
    EXPECT_FALSE(lines[5].contains("error")) << lines[5].dump();
    EXPECT_NE(lines[5]["window"], nullptr);
}

TEST(LimHostUiTest, AMissingEntryIsNamedByTheListTheScriptNamed)
{
    const std::vector<json> lines = RunUi("select_missing.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // One message for a choice by index and one for a choice by value; both quote the list's name
    // as the script wrote it.
    EXPECT_EQ(lines[0]["error"], "no entry at index 99 in the list \"LipPatternList\"");
    EXPECT_EQ(lines[1]["error"], "no entry of value \"Nothing\" in the list \"LipPatternList\"");
}

TEST(LimHostUiTest, AnotherUIModeShowsThePageWithoutTheEnhancedEntry)
{
    // The script is borrowed from the error test; only its first output line matters here.
    const std::vector<json> lines = RunUi("page_errors.jsonl", {"--set", "UIMode=Print"});
    ASSERT_FALSE(lines.empty());
    // An entry is a pair of shown text and value, so entry[1] is the value.
    for (const json& entry : lines[0]["list"])
        EXPECT_NE(entry[1], "LIPENHANCED");
    // UIMode was passed with --set but must not appear among the settings reported.
    EXPECT_FALSE(lines[0]["settings"].contains("UIMode"));
    EXPECT_FALSE(lines[0]["settings"].contains("LipMaxProfile"));
}

// A chrome package that lacks a file: the plug-in goes on as it does without
// it (no dialog opens, the display-text keys show as written), and limhost
// says once, on standard error, which file it could not load, however often
// it is asked for, through ui and gui alike.
TEST(LimHostUiTest, AFileMissingFromTheChromeIsWarnedOfOnce)
{
    // The chrome package is looked for beside the limhost program, where the build puts it.
    const std::string built = std::filesystem::path(LIMHOST).parent_path() / "chrome";
    const struct {
        const char* removed;     // below chrome/latentimagemarkpack/content/; "" for none
        const char* editWindow;  // the focus window after the first Edit
        const char* editLabel;   // the Edit button's text
    } cases[] = {
        {"", "LIPEnhancedDialog", "Edit..."},
        {"dlg_lipenhanced.xul", "LipPage", "Edit..."},
        {"bitmaps/lip102.bmp", "LipPage", "Edit..."},  // the dialog shows it from the start
        {"strings.xml", "LIPEnhancedDialog", "$IDS_ST_EDIT;"},
    };
    // "ui" has to stay first: its output is the reference that the gui run is compared with.
    std::vector<std::string> commands = {"ui"};
#ifdef LIM_HAVE_GUI
    commands.push_back("gui");
#endif
    TempDir scripts;
    // Edit twice while no dialog opens; with the dialog the second is an error.
    const std::string script = scripts.file("edit_twice.jsonl");
    // Four script lines, hence the four output lines asserted below.
    WriteFileBytes(script, "{\"select\": \"LipPatternList\", \"value\": \"LIPENHANCED\"}\n"
                           "{\"click\": \"LipEditPattern\"}\n"
                           "{\"click\": \"LipEditPattern\"}\n"
                           "{\"cancel\": true}\n");
    for (const auto& c : cases) {
        const bool whole = *c.removed == '\0';
        TempDir chrome;
        // Each case works on its own copy, so removing a file never touches the built package or
        // another case.
        std::filesystem::copy(built, chrome.path(), std::filesystem::copy_options::recursive);
        const std::string missing = chrome.file(std::string("latentimagemarkpack/content/") + c.removed);
        if (!whole) {
            // remove gives false when there was no such file, so a file renamed in the package
            // fails here and does not pass as a whole package.
            ASSERT_TRUE(std::filesystem::remove(missing)) << missing;
        }
        // The full path in the copy is expected, together with the system's reason. The case that
        // removes nothing expects silence.
        const std::string warning =
            whole ? "" : "limhost: warning: cannot load chrome file " + missing + ": No such file or directory\n";
        std::string uiOut;
        for (const std::string& command : commands) {
            SCOPED_TRACE(command + (whole ? " with the whole package" : std::string(" without ") + c.removed));
            TempDir dir;  // made with mode 0700, as Qt wants its runtime directory
            std::vector<std::string> arguments = {LIMHOST, "--user-path", dir.path(), "--registry",
                                                  dir.file("registry"), command};
            // gui takes the script as the value of an option, ui as a plain argument.
            if (command == "gui")
                arguments.push_back("--script");
            arguments.push_back(script);
            const ProgramResult run = RunProgram(arguments, {{"LIM_CHROME_DIR", chrome.path()},
                                                             {"QT_QPA_PLATFORM", "offscreen"},
                                                             {"XDG_RUNTIME_DIR", dir.path()}});
            EXPECT_EQ(run.exitCode, 0);
            // Standard error must equal this single line although the script clicks Edit twice, so
            // a repeated warning fails, as does any other output there.
            EXPECT_EQ(run.err, warning);
            const std::vector<std::string> lines = OutputLines(run.out);
            ASSERT_EQ(lines.size(), 4u) << run.out;
            // The label is read before anything is opened, so it depends on the page alone:
            // without strings.xml the key itself is shown.
            EXPECT_EQ(json::parse(lines[0])["controls"]["LipEditPattern"]["text"], c.editLabel);
            EXPECT_EQ(json::parse(lines[1])["window"], c.editWindow);
            if (command == "ui") {
                uiOut = run.out;
            } else {
                // Byte for byte the same output, so a missing file must have the same effect in
                // real widgets as in the scripted run.
                EXPECT_EQ(run.out, uiOut);
            }
        }
    }
}

} // namespace
