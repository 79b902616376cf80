#include "windows/WineRun.h"

#include "support/TempDir.h"

#include <algorithm>
#include <utility>

const std::string kWin64 = WINDOWS64_TREE "/bin/";
const std::string kWin32 = WINDOWS32_TREE "/bin/";

namespace {

std::string prefixOf(const std::string& tree)
{
    return tree + "/wineprefix";
}

ProgramResult RunUnderWine(const std::string& tree, const char* loader, std::vector<std::string> arguments,
                           std::map<std::string, std::string> environment, const std::string& inputFile)
{
    // Both go in front, so "reg", "query" becomes WINE_RUN, loader, "reg", "query".
    arguments.insert(arguments.begin(), {WINE_RUN, loader});
    // Assigned last, so it replaces any WINEPREFIX the caller passed.
    environment["WINEPREFIX"] = prefixOf(tree);
    ProgramResult result = RunProgram(arguments, environment, inputFile);
    // A console program's text-mode lines end in CR LF.
    for (std::string* text : {&result.out, &result.err})
        text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    return result;
}

} // namespace

ProgramResult RunWindows64(std::vector<std::string> arguments, std::map<std::string, std::string> environment,
                           const std::string& inputFile)
{
    return RunUnderWine(WINDOWS64_TREE, WINE64_LOADER, std::move(arguments), std::move(environment), inputFile);
}

ProgramResult RunWindows32(std::vector<std::string> arguments, std::map<std::string, std::string> environment,
                           const std::string& inputFile)
{
    return RunUnderWine(WINDOWS32_TREE, WINE32_LOADER, std::move(arguments), std::move(environment), inputFile);
}

std::string WindowsPath(const std::string& linuxPath)
{
    std::string path = "Z:" + linuxPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string WinePrefix64()
{
    return prefixOf(WINDOWS64_TREE);
}

std::string WinePrefix32()
{
    return prefixOf(WINDOWS32_TREE);
}

bool Windows32TreeBuilt()
{
    return FileExists(kWin32 + "elipassist32.exe");
}
