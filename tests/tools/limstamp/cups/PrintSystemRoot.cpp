/*
 * Builds a private print system tree from symbolic links to the machine's CUPS folders and one
 * installation of this project. The constructor installs first, because the composing steps list
 * and link the installed files, and writes the configuration naming the composed folders last. A
 * directory, link or program that fails throws and ends the construction.
 */
#include "PrintSystemRoot.h"

#include "support/RunProgram.h"

#include <dirent.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// CUPS's own folders on this machine.
constexpr char kSystemServerBin[] = "/usr/lib/cups";
constexpr char kSystemDataDir[] = "/usr/share/cups";
// The installed tree's CUPS files, relative to ROOT.
constexpr char kInstalledFilter[] = "usr/lib/cups/filter/limstamp";
constexpr char kInstalledMime[] = "usr/share/cups/mime";
constexpr char kInstalledPpds[] = "usr/share/ppd/latentimagemark";

// An existing directory counts as a failure too, so each is made once, and its parent must be
// there first.
void MakeDirectory(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + path);
}

// symlink does not check that the target exists, but it refuses a link name already taken.
void Link(const std::string& target, const std::string& link)
{
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot link " + link + " to " + target);
}

// Links every entry of `from` into `to` but those named in `except`.
void LinkEntries(const std::string& from, const std::string& to, const std::vector<std::string>& except)
{
    // Only the top level is linked: a subfolder becomes one link to the original, so anything
    // written below it would land in the original folder.
    for (const std::string& name : DirectoryEntries(from)) {
        bool skipped = false;
        for (const std::string& other : except)
            skipped = skipped || name == other;
        if (!skipped)
            Link(from + "/" + name, to + "/" + name);
    }
}

} // namespace

void RunStep(const std::vector<std::string>& arguments, const std::string& what)
{
    const ProgramResult run = RunProgram(arguments);
    if (run.exitCode != 0)
        throw std::runtime_error(what + " failed (exit " + std::to_string(run.exitCode) + "): " + run.out + run.err);
}

PrintSystemRoot::PrintSystemRoot(Installation from)
{
    // The print system's user walks through ROOT to the filter and the files.
    ::chmod(path().c_str(), 0755);
    Install(from);
    ComposeServerBin();
    ComposeDataDir();
    MakeDirectory(file("cupsfilter-root"));
    WriteFileBytes(filterConfiguration(), "ServerBin " + file("serverbin") + "\nDataDir " + file("data") +
                                              "\nServerRoot " + file("cupsfilter-root") + "\n");
}

std::string PrintSystemRoot::ppd(const std::string& name) const
{
    return file(std::string(kInstalledPpds) + "/" + name);
}

void PrintSystemRoot::Install(Installation from)
{
    if (from == Installation::BuildTree) {
        // With ROOT/usr as prefix the files land where extracting the package puts them, so the
        // kInstalled paths serve both kinds of installation.
        RunStep({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", file("usr")}, "cmake --install");
        return;
    }
    MakeDirectory(file("package"));
    RunStep({CPACK_COMMAND, "--config", std::string(BUILD_DIR) + "/CPackConfig.cmake", "-B", file("package")},
            "cpack");
    // The package's file name is not known beforehand, so it is found by its ending: for "a.deb",
    // of size 5, the comparison starts at position 1.
    for (const std::string& name : DirectoryEntries(file("package")))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".deb") == 0)
            package_ = file("package/" + name);
    if (package_.empty())
        throw std::runtime_error("cpack made no .deb in " + file("package"));
    RunStep({"/usr/bin/dpkg-deb", "-x", package_, path()}, "dpkg-deb -x");
}

void PrintSystemRoot::ComposeServerBin() const
{
    const std::string serverBin = file("serverbin");
    MakeDirectory(serverBin);
    // "filter" is left out here and made as a real directory below. Were it a link, adding
    // limstamp would write into the system's own filter folder.
    LinkEntries(kSystemServerBin, serverBin, {"filter"});
    MakeDirectory(serverBin + "/filter");
    // A limstamp installed on the machine is passed over, as its name would otherwise be taken
    // when the tree's own filter is linked.
    LinkEntries(std::string(kSystemServerBin) + "/filter", serverBin + "/filter", {"limstamp"});
    Link(file(kInstalledFilter), serverBin + "/filter/limstamp");
}

void PrintSystemRoot::ComposeDataDir() const
{
    const std::string dataDir = file("data");
    MakeDirectory(dataDir);
    LinkEntries(kSystemDataDir, dataDir, {"mime"});
    MakeDirectory(dataDir + "/mime");
    // The installed tree's files, not the system's copies of them where the
    // package is installed.
    const std::vector<std::string> ours = DirectoryEntries(file(kInstalledMime));
    // Leaving out the installed names keeps the two passes from colliding: if the system also has
    // limstamp.types, only the installed tree's file is linked, by the second pass.
    LinkEntries(std::string(kSystemDataDir) + "/mime", dataDir + "/mime", ours);
    LinkEntries(file(kInstalledMime), dataDir + "/mime", {});
}
