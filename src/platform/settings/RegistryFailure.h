#pragma once

#include <string_view>

namespace Tess::Platform {

// Raises RegistryError with the one-line message "<what> <location>: <reason>",
// e.g. "registry entry /home/u/.config/latentimagemark/registry/printers/x/Plugins:
// could not be read: not a JSON document". Both sides of the registry word
// their failures so.
[[noreturn]] void raiseRegistryError(std::string_view what, std::string_view location, std::string_view reason);

} // namespace Tess::Platform
