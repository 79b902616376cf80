#include "wixbridge/FileLink.h"

#include "platform/shell/FileLinkRequest.h"
#include "platform/shell/ShellFolders.h"

#include <exception>

namespace {

Tess::WString wideText(const WireCore::json& value)
{
    const std::u16string text = value.toWString();
    return Tess::WString(text.begin(), text.end());
}

// An optional field: read only when the object has the key.
Tess::WString optionalText(const WireCore::json& fields, const char* key)
{
    return fields.has(key) ? wideText(fields[key]) : Tess::WString();
}

} // namespace

std::string CreateFileLink(const WireCore::json& fields)
{
    try {
        Tess::Platform::FileLinkRequest request;
        request.exePath = wideText(fields["exe_path"]);
        request.description = wideText(fields["description"]);
        request.arguments = optionalText(fields, "arguments");
        request.icon = optionalText(fields, "icon");
        request.workingDirectory = optionalText(fields, "workingdirectory");
        request.shortcutName = optionalText(fields, "shortcutname");
        if (fields.has("destination"))
            request.destination = wideText(fields["destination"]);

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
