#include "wixbridge/FileLink.h"

#include "platform/shell/FileLinkRequest.h"
#include "platform/shell/ShellFolders.h"

#include <exception>

namespace {

// Reads the text field `key` into `text`: empty when the object lacks it.
// False when it holds a value that is not a string.
bool readText(const WireCore::json& fields, const char* key, Tess::WString& text)
{
    if (!fields.has(key)) {
        text.clear();
        return true;
    }
    const WireCore::json value = fields[key];
    if (value.kind() != WireCore::Kind::string)
        return false;
    const std::u16string wide = value.toWString();
    text.assign(wide.begin(), wide.end());
    return true;
}

} // namespace

std::string CreateFileLink(const WireCore::json& fields)
{
    try {
        Tess::Platform::FileLinkRequest request;
        Tess::WString destination;
        if (!readText(fields, "exe_path", request.exePath) || !readText(fields, "description", request.description) ||
            !readText(fields, "arguments", request.arguments) || !readText(fields, "icon", request.icon) ||
            !readText(fields, "workingdirectory", request.workingDirectory) ||
            !readText(fields, "shortcutname", request.shortcutName) ||
            !readText(fields, "destination", destination))
            return "fail";
        if (fields.has("destination"))
            request.destination = destination;

        const Tess::Platform::LinkFolders folders{Tess::Platform::desktopDirectory(),
                                                  Tess::Platform::commonProgramsDirectory()};

        const Tess::String path = Tess::Platform::createFileLink(request, folders);
        if (!path.empty())
            return std::string(path.data(), path.size());
    } catch (const std::exception&) {
        // Any failure on the way is answered like a refused request.
    }
    return "fail";
}
