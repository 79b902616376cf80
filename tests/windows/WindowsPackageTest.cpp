// The Windows packages as a Windows user meets them (scripts/package.sh
// windows writes them into build-windows-package/): the installed folder
// holds the modules of both trees and what they need, stripped, and nothing
// else; the MSI installed in a fresh Wine prefix puts that folder into
// Program Files, where the assistant and limhost run as on Linux; the same
// package installed again and then a newer one leave one installation, of
// the newer files; and its removal leaves nothing behind.
#include "common/ByteOrder.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "windows/ShippedModules.h"
#include "windows/WineRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kPackageFolder = WINDOWS_PACKAGE_DIR "/" WINDOWS_PACKAGE_NAME;
const std::string kMsi = WINDOWS_PACKAGE_DIR "/" WINDOWS_PACKAGE_NAME ".msi";

// Every file below a folder by its path there ('/' between folders), with
// its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_regular_file())
            files[fs::relative(entry->path(), folder).generic_string()] = ReadFileBytes(entry->path().string());
    return files;
}

// The paths of FilesBelow, for messages.
std::vector<std::string> PathsBelow(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& file : FilesBelow(folder))
        paths.push_back(file.first);
    return paths;
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// What a PE file's headers say of it: the machine it is for, and whether it
// still carries a symbol table or debugging sections (which strip removes).
struct PeFile {
    std::uint16_t machine = 0;
    bool hasSymbols = false;
    bool hasDebugSections = false;
};
constexpr std::uint16_t kAmd64 = 0x8664;
constexpr std::uint16_t kI386 = 0x014C;

PeFile ReadPeHeaders(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    PeFile pe;
    if (bytes.size() < 0x40)
        return pe;
    // The DOS header points at "PE\0\0", the file header follows it: machine,
    // section count, time stamp, symbol table offset, symbol count (18 bytes
    // each, the string table after them), optional header size; the section
    // table after the optional header, 40 bytes to a section, its name first
    // (a name longer than 8 bytes as "/offset" into the string table, which
    // strip keeps for them).
    const std::size_t header = ReadLe32(data + 0x3C);
    if (header + 24 > bytes.size() || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0)
        return pe;
    pe.machine = ReadLe16(data + header + 4);
    const std::size_t sections = ReadLe16(data + header + 6);
    const std::size_t symbols = ReadLe32(data + header + 16);
    const std::size_t strings = ReadLe32(data + header + 12) + 18 * symbols;
    pe.hasSymbols = symbols != 0;
    const std::size_t table = header + 24 + ReadLe16(data + header + 20);
    for (std::size_t k = 0; k < sections && table + 40 * (k + 1) <= bytes.size(); ++k) {
        std::string name = bytes.substr(table + 40 * k, 8);
        name = name.substr(0, name.find('\0'));
        if (name[0] == '/') {
            const std::size_t at = strings + std::stoul(name.substr(1));
            name = at < bytes.size() ? bytes.c_str() + at : "";
        }
        if (name.rfind(".debug", 0) == 0)
            pe.hasDebugSections = true;
    }
    return pe;
}

TEST(WindowsPackage, TheFolderHoldsBothTreesModulesWhatTheyNeedStrippedAndNothingElse)
{
    if (!FileExists(kPackageFolder))
        GTEST_SKIP() << "no Windows package folder " << kPackageFolder << ": bash scripts/package.sh windows makes it";
    std::vector<std::string> programs32 = kShippedModules32;
    programs32.insert(programs32.end(), kRuntimeDlls32.begin(), kRuntimeDlls32.end());
    std::vector<std::string> top = kShippedModules64;
    top.insert(top.end(), {"chrome", "licences", "x86"});
    std::vector<std::string> x86 = programs32;
    x86.insert(x86.end(), {"chrome", "licences"});
    EXPECT_EQ(DirectoryEntries(kPackageFolder), Sorted(top));
    EXPECT_EQ(DirectoryEntries(kPackageFolder + "/x86"), Sorted(x86));

    const struct {
        std::string folder;                 // below the package folder
        std::vector<std::string> modules;   // its PE files
        std::uint16_t machine;
        std::string tree;                   // the build tree's bin/
    } trees[] = {
        {"", kShippedModules64, kAmd64, kWin64},
        {"x86/", programs32, kI386, kWin32},
    };
    // Each notice by a phrase of its own text: the GCC run-time's exception,
    // MinGW-w64's name, zlib's authors.
    const std::map<std::string, std::string> notices = {
        {"gcc-runtime.txt", "GCC RUNTIME LIBRARY EXCEPTION"},
        {"mingw-w64-runtime.txt", "MinGW-w64"},
        {"zlib.txt", "Jean-loup Gailly"},
    };
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.folder.empty() ? "the 64-bit folder" : tree.folder);
        for (const std::string& module : tree.modules) {
            const PeFile pe = ReadPeHeaders(ReadFileBytes(kPackageFolder + "/" + tree.folder + module));
            EXPECT_EQ(pe.machine, tree.machine) << module;
            EXPECT_FALSE(pe.hasSymbols) << module << " is not stripped";
            EXPECT_FALSE(pe.hasDebugSections) << module << " is not stripped";
        }
        const std::string licences = kPackageFolder + "/" + tree.folder + "licences";
        EXPECT_EQ(DirectoryEntries(licences), (std::vector<std::string>{"gcc-runtime.txt", "mingw-w64-runtime.txt", "zlib.txt"}));
        for (const auto& [notice, phrase] : notices)
            EXPECT_NE(ReadFileBytes(licences + "/" + notice).find(phrase), std::string::npos) << notice;
        // The chrome package as the build's bin/ has it, the tint pictures among it.
        const auto chrome = FilesBelow(kPackageFolder + "/" + tree.folder + "chrome");
        EXPECT_TRUE(chrome == FilesBelow(tree.tree + "chrome"))
            << "the package's chrome/ is not " << tree.tree << "chrome/ (an older package? bash scripts/package.sh windows)";
        EXPECT_EQ(chrome.count("latentimagemarkpack/content/bitmaps/lip12.bmp"), 1u);
    }
}

// A Wine prefix of the test's own, in a folder of its own: made, and a Wine
// server started for it, when the object is made; the server stopped when it
// goes. No 32-bit program runs in it: where the kernel starts i386 programs
// through qemu-i386, making a prefix would set its 32-bit side up under the
// emulator for a minute, so the emulator is given a processor it does not
// know and refuses at once.
class FreshWinePrefix {
public:
    explicit FreshWinePrefix(std::string path) : path_(std::move(path))
    {
        const ProgramResult started = run({"--start"});
        EXPECT_EQ(started.exitCode, 0) << started.err;
    }
    ~FreshWinePrefix() { run({"--stop"}); }
    FreshWinePrefix(const FreshWinePrefix&) = delete;
    FreshWinePrefix& operator=(const FreshWinePrefix&) = delete;

    // Runs a Windows program (a Windows path, or a program of Wine's own) in
    // the prefix; carriage returns of its output are dropped.
    ProgramResult run(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) const
    {
        arguments.insert(arguments.begin(), {WINE_RUN, WINE64_LOADER});
        environment["WINEPREFIX"] = path_;
        environment["QEMU_CPU"] = "none";
        ProgramResult result = RunProgram(arguments, environment);
        for (std::string* text : {&result.out, &result.err})
            text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
        return result;
    }
    // The Linux path of a folder or file of drive C: ("Program Files/...").
    std::string driveC(const std::string& path) const { return path_ + "/drive_c/" + path; }

    // The versions of the installed programs named `product` in the system's
    // list of installed programs (the uninstall entries).
    std::vector<std::string> installedVersions(const std::string& product) const
    {
        const ProgramResult query =
            run({"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "/s"});
        std::vector<std::string> versions;
        bool named = false;
        std::string version;
        const auto endEntry = [&] {
            if (named)
                versions.push_back(version);
            named = false;
            version.clear();
        };
        for (const std::string& line : OutputLines(query.out)) {
            if (line.rfind("HKEY_", 0) == 0)
                endEntry();
            else if (line == "    DisplayName    REG_SZ    " + product)
                named = true;
            else if (line.rfind("    DisplayVersion    REG_SZ    ", 0) == 0)
                version = line.substr(line.rfind(' ') + 1);
        }
        endEntry();
        return versions;
    }

private:
    std::string path_;
};

// The record limscan reads from a page, without how it was read.
nlohmann::json ReadRecord(const std::string& page)
{
    const ProgramResult scan = RunProgram({LIMSCAN, page});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    nlohmann::json record = nlohmann::json::parse(scan.out, nullptr, false);
    if (record.is_object())
        record.erase("read");
    return record;
}

TEST(WindowsPackage, TheMsiInstallsRunsUpgradesToANewerOneAndIsRemovedWithoutATrace)
{
    if (!FileExists(kMsi))
        GTEST_SKIP() << "no MSI at " << kMsi << ": bash scripts/package.sh windows writes it";
    if (!FileExists(WIXL))
        GTEST_SKIP() << WIXL << " is missing (Debian's wixl): the newer package is made with it";
    TempDir dir;
    const FreshWinePrefix prefix(dir.file("prefix"));
    const std::string product = LIM_PRODUCT_NAME;
    const std::string folder = "C:\\Program Files\\" + product + "\\";
    const std::string installed = prefix.driveC("Program Files/" + product);

    // Installed, per machine: the package's folder in the 64-bit program files.
    const ProgramResult install = prefix.run({"msiexec", "/i", WindowsPath(kMsi), "/qn"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    const auto packaged = FilesBelow(kPackageFolder);
    EXPECT_TRUE(FilesBelow(installed) == packaged) << "the installed folder is not the package's folder";

    // The installed assistant writes a page to a Windows path that carries the
    // Linux page's record.
    ASSERT_TRUE(MakeFolder(prefix.driveC("out dir")));
    const std::vector<std::string> switches = {"/m=12", "/d=1", "/w=2001", "/h=1499", "/s=Installed 01", "/n=SN0042"};
    std::vector<std::string> onWindows = {folder + "elipassist64.exe", folder + "limpack64.dll", "/p=C:\\out dir\\page.lim"};
    std::vector<std::string> onLinux = {ELIPASSIST, LIMPACK, "/p=" + dir.file("linux.lim")};
    onWindows.insert(onWindows.end(), switches.begin(), switches.end());
    onLinux.insert(onLinux.end(), switches.begin(), switches.end());
    const ProgramResult windowsPage = prefix.run(onWindows, {{"KORAL_LIM_TEST", ""}});
    ASSERT_EQ(windowsPage.exitCode, 0) << windowsPage.err;
    ASSERT_EQ(RunProgram(onLinux, {{"KORAL_LIM_TEST", ""}}).exitCode, 0);
    const nlohmann::json record = ReadRecord(prefix.driveC("out dir/page.lim"));
    EXPECT_EQ(record, ReadRecord(dir.file("linux.lim")));
    EXPECT_EQ(record.value("tracking_text", ""), "Installed 01");

    // limhost from the installed folder loads the plug-in and the companions
    // beside it, and decides as the Linux host does.
    const std::vector<std::string> host = {"--printer", "P", "--plugins", "effect,lip,latentimagemarkpack", "onload"};
    std::vector<std::string> windowsHost = {folder + "limhost.exe"};
    std::vector<std::string> linuxHost = {LIMHOST, "--registry", dir.file("registry")};
    windowsHost.insert(windowsHost.end(), host.begin(), host.end());
    linuxHost.insert(linuxHost.end(), host.begin(), host.end());
    const ProgramResult windowsDecision = prefix.run(windowsHost);
    const ProgramResult linuxDecision = RunProgram(linuxHost);
    ASSERT_EQ(windowsDecision.exitCode, 0) << windowsDecision.err;
    EXPECT_EQ(OutputLines(windowsDecision.out), OutputLines(linuxDecision.out));

    // The same package again leaves the one installation.
    const ProgramResult again = prefix.run({"msiexec", "/i", WindowsPath(kMsi), "/qn"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(prefix.installedVersions(product), std::vector<std::string>{PROJECT_VERSION});

    // A newer package, which drops one file and changes another, replaces it:
    // one installation, of exactly the newer package's files.
    const std::string newerFolder = dir.file("newer");
    fs::copy(kPackageFolder, newerFolder, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(newerFolder + "/licences/zlib.txt"));
    WriteFileBytes(newerFolder + "/licences/gcc-runtime.txt", "the newer package's notice\n");
    const std::string newerMsi = dir.file("newer.msi");
    const ProgramResult made = RunProgram({"/bin/bash", MAKE_MSI, WINDOWS64_TREE "/windows-package.env", newerFolder,
                                           newerMsi, NEWER_VERSION});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ProgramResult upgrade = prefix.run({"msiexec", "/i", WindowsPath(newerMsi), "/qn"});
    ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err;
    EXPECT_EQ(prefix.installedVersions(product), std::vector<std::string>{NEWER_VERSION});
    EXPECT_TRUE(FilesBelow(installed) == FilesBelow(newerFolder)) << "the installed folder is not the newer package's";

    // Removed: no entry, and nothing left of the folder, not even empty folders.
    const ProgramResult removal = prefix.run({"msiexec", "/x", WindowsPath(newerMsi), "/qn"});
    ASSERT_EQ(removal.exitCode, 0) << removal.err;
    EXPECT_EQ(prefix.installedVersions(product), std::vector<std::string>{});
    EXPECT_FALSE(FileExists(installed)) << "left behind: " << ::testing::PrintToString(PathsBelow(installed));
}

} // namespace
