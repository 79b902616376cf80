// libFuzzer target for the bus method createFileLink (CreateFileLink): the
// input is the fields object as JSON text; input that is not JSON is split
// at line ends into the texts exe_path, description, arguments, icon,
// workingdirectory, shortcutname and destination, bytes as they are. The
// shell-folder variables point into a temporary directory.
//
// Checked beyond the sanitizers: the answer is "fail" or the path of a
// written .lnk file directly inside the desktop or programs folder, whose
// name is a link name (Tess::Platform::isLinkName); nothing else is written;
// a field that is not a string, or a text holding U+0000, always fails.
//
//   run:    bash scripts/fuzz.sh file_link_fuzz [SECONDS]
//   replay: BUILD/bin/file_link_fuzz FILE...

#include "platform/bus/WireException.h"
#include "platform/bus/WireJson.h"
#include "platform/shell/FileLinkRequest.h"
#include "wixbridge/FileLink.h"

#include "BusFuzzFolders.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kTextFields[] = {"exe_path", "description", "arguments", "icon",
                                   "workingdirectory", "shortcutname", "destination"};

void check(bool condition, const char* what, const std::string& answer)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s (answer %s)\n", what, answer.c_str());
        std::abort();
    }
}

WireCore::json fieldsFrom(std::string_view input)
{
    try {
        return WireCore::json::parse(input);
    } catch (const WireException&) {
    }
    WireCore::json fields(WireCore::Kind::object);
    for (const char* key : kTextFields) {
        const std::size_t end = input.find('\n');
        fields.set(key, WireCore::json(std::string(input.substr(0, end))));
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + 1);
    }
    return fields;
}

// True when every field given is a string without U+0000.
bool fieldsCanMakeALink(const WireCore::json& fields)
{
    for (const char* key : kTextFields) {
        if (!fields.has(key))
            continue;
        const WireCore::json value = fields[key];
        if (value.kind() != WireCore::Kind::string || value.toWString().find(u'\0') != std::u16string::npos)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BusFuzzFolders::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const BusFuzzFolders& folders = BusFuzzFolders::instance();
    const WireCore::json fields = fieldsFrom(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string answer = CreateFileLink(fields);

    check(DirectoryEntries(folders.root()) == std::vector<std::string>{"desktop", "home", "programs"},
          "nothing written beside the link folders", answer);
    check(DirectoryEntries(folders.root() + "/home").empty(), "nothing written in the home folder", answer);
    const std::vector<std::string> desktop = DirectoryEntries(folders.desktop());
    const std::vector<std::string> programs = DirectoryEntries(folders.programs());
    if (answer == "fail") {
        check(desktop.empty() && programs.empty(), "a refused link writes nothing", answer);
        return 0;
    }

    check(fieldsCanMakeALink(fields), "only string fields without U+0000 make a link", answer);
    check(desktop.size() + programs.size() == 1, "one link written", answer);
    const std::string folder = desktop.empty() ? folders.programs() : folders.desktop();
    const std::string file = desktop.empty() ? programs.front() : desktop.front();
    check(answer == folder + "/" + file, "the answer is the written file", answer);
    const std::string suffix = ".lnk";
    check(file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0,
          "the file is a .lnk", answer);
    const WireCore::json name(file.substr(0, file.size() - suffix.size()));
    check(Tess::Platform::isLinkName(name.toWString()), "the link's name is a link name", answer);
    const std::string bytes = ReadFileBytes(answer);
    check(bytes.size() >= 0x4C && bytes[0] == 0x4C && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0,
          "the file starts with the link header", answer);
    folders.empty();
    return 0;
}
