// limhost.exe under Wine against this tree's limhost: the same JSON lines for
// the start-up decisions, the ticket round trip and every ui script, and the
// printers' plug-in lists in Wine's registry.
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "windows/WineRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// This build's limhost and limhost.exe with the same arguments; `dir`, a
// folder of each run's own, stands for itself in the arguments and is
// replaced by "DIR" in the output. The registry is a folder on Linux and a key
// under HKEY_CURRENT_USER on Windows.
struct HostRuns {
    ProgramResult onLinux;
    ProgramResult onWindows;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

HostRuns RunBoth(const std::vector<std::string>& arguments, const std::string& registryKey)
{
    HostRuns runs;
    {
        TempDir dir;
        std::vector<std::string> linuxArguments = {LIMHOST, "--registry", dir.file("registry")};
        for (const std::string& argument : arguments)
            linuxArguments.push_back(Replaced(argument, "DIR", dir.path()));
        runs.onLinux = RunProgram(linuxArguments);
        runs.onLinux.out = Replaced(runs.onLinux.out, dir.path(), "DIR");
        runs.onLinux.err = Replaced(runs.onLinux.err, dir.path(), "DIR");
    }
    {
        TempDir dir;
        std::vector<std::string> windowsArguments = {WindowsPath(kWin64 + "limhost.exe"), "--registry", registryKey};
        // A file of this machine (a script, a ticket) in the Windows form.
        for (const std::string& argument : arguments)
            windowsArguments.push_back(argument.rfind('/', 0) == 0 ? WindowsPath(argument)
                                                                    : Replaced(argument, "DIR", WindowsPath(dir.path())));
        runs.onWindows = RunWindows64(windowsArguments);
        runs.onWindows.out = Replaced(runs.onWindows.out, WindowsPath(dir.path()), "DIR");
        runs.onWindows.err = Replaced(runs.onWindows.err, WindowsPath(dir.path()), "DIR");
    }
    return runs;
}

// The version dialog names the commit each tree was configured at, which
// may differ between two trees of one checkout.
std::vector<std::string> LinesOfAnyCommit(const std::string& out)
{
    static const std::regex commit(R"(Version ([0-9.]+) \([^)]*\))");
    std::vector<std::string> lines = OutputLines(out);
    for (std::string& line : lines)
        line = std::regex_replace(line, commit, "Version $1 (COMMIT)");
    return lines;
}

void ExpectSameLines(const HostRuns& runs)
{
    EXPECT_EQ(runs.onWindows.exitCode, runs.onLinux.exitCode) << runs.onWindows.err;
    EXPECT_EQ(LinesOfAnyCommit(runs.onWindows.out), LinesOfAnyCommit(runs.onLinux.out));
}

// What `reg query` shows of a key and the keys below it in the 64-bit tree's prefix.
std::string RegistryQuery(const std::string& key)
{
    return RunWindows64({"reg", "query", key, "/s"}).out;
}

void DeleteRegistryKey(const std::string& key)
{
    RunWindows64({"reg", "delete", key, "/f"});
}

TEST(WindowsHost, StartUpDecisionsGiveTheLinuxLinesAndWriteTheRealRegistry)
{
    const std::string root = "Software/latentimagemark-tests/start-up";
    const std::string rootKey = "HKCU\\Software\\latentimagemark-tests";
    DeleteRegistryKey(rootKey);
    const std::vector<std::vector<std::string>> cases = {
        {"--plugins", "effect,lip,latentimagemarkpack"},
        {"--plugins", "effect,lip,latentimagemarkpack", "--set", "MonochromeModel=True"},
        {"--plugins", "effect,latentimagemarkpack", "--loaded", "effect,latentimagemarkpack,lip"},
        {"--plugins", "effect,latentimagemarkpack"},
        {"--plugins", "lip,;,effect,latentimagemarkpack"},
        {"--plugins", "zz_effect_ext,mylipx,latentimagemarkpack", "--loaded", "latentimagemarkpack"},
        {"--plugins", "lip,effect,latentimagemarkpack", "--set", "ModelSelection=Pinewood"},
    };
    // Each case a registry of its own, as each Linux case has a folder of its own.
    int caseNumber = 0;
    for (const auto& options : cases) {
        std::vector<std::string> arguments = {"--printer", "Office MFP"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("onload");
        SCOPED_TRACE(options[1]);
        ExpectSameLines(RunBoth(arguments, root + "/" + std::to_string(++caseNumber)));
    }

    // A printer name holding the key separator stays one key of its own.
    const HostRuns separated =
        RunBoth({"--printer", "Floor 2\\Office MFP", "--plugins", "effect,latentimagemarkpack", "onload"}, root);
    ExpectSameLines(separated);
    const std::string keys = RegistryQuery(rootKey);
    EXPECT_NE(keys.find("%005C"), std::string::npos) << keys;
    EXPECT_EQ(keys.find("Office MFP\n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("Plugins    REG_MULTI_SZ    effect"), std::string::npos) << keys;
    DeleteRegistryKey(rootKey);
}

TEST(WindowsHost, TheTicketRoundTripGivesTheLinuxTickets)
{
    const std::string root = "Software/latentimagemark-tests/tickets";
    const HostRuns written = RunBoth({"--set", "LipSelectedPattern=LIPENHANCED", "--set", "LipOn=On", "--set",
                                      "LipOverlay=True", "--set", "LipMaxProfile=21", "to-ticket"},
                                     root);
    ExpectSameLines(written);
    EXPECT_EQ(OutputLines(written.onWindows.err), OutputLines(written.onLinux.err));
    ASSERT_NE(written.onLinux.out.find("PrintTicket"), std::string::npos);

    TempDir dir;
    WriteFileBytes(dir.file("ticket.xml"), written.onLinux.out);
    ExpectSameLines(RunBoth({"from-ticket", dir.file("ticket.xml")}, root));
}

TEST(WindowsHost, EveryUiScriptGivesTheLinuxLines)
{
    const std::string root = "Software/latentimagemark-tests/ui";
    for (const auto& entry : std::filesystem::directory_iterator(UI_SCRIPTS)) {
        const std::string script = entry.path().string();
        SCOPED_TRACE(script);
        const HostRuns runs = RunBoth({"--user-path", "DIR", "ui", script}, root);
        ExpectSameLines(runs);
        EXPECT_EQ(runs.onWindows.err, runs.onLinux.err);
    }
    DeleteRegistryKey("HKCU\\Software\\latentimagemark-tests");
}

} // namespace
