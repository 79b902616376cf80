// libFuzzer target for registry entry documents (RegistryEntry::readStrings).
//
// The input is written as the file of a printer's "Plugins" entry and read.
// Any input may be refused with RegistryError. Checked beyond the sanitizers:
// a list that reads survives its own file: written back and read again, it
// is the same list.

#include "platform/core/Exception.h"
#include "platform/settings/Registry.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempDir directory;
    static const Tess::RegistryEntry entry =
        Tess::Registry(Tess::Path(directory.path())).openPrinter(u"Office MFP").openEntry("Plugins", true);
    WriteFileBytes(std::string(entry.location()), std::string(reinterpret_cast<const char*>(data), size));

    std::optional<Tess::Vector<Tess::WString>> strings;
    try {
        strings = entry.readStrings();
    } catch (const Tess::RegistryError&) {
        return 0;
    }
    if (!strings)
        std::abort();  // the file is there

    entry.writeStrings(*strings);
    if (entry.readStrings() != strings)
        std::abort();
    return 0;
}
