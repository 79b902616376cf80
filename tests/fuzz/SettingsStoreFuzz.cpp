// libFuzzer target for settings-store documents (SettingsStore, FileBackingStoreIO).
//
// The input is written as a settings-store file and loaded. Checked beyond
// the sanitizers: a store that loads survives its own file: written back and
// loaded again, it holds the same keys, sections and values.

#include "platform/settings/FileBackingStoreIO.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool SameMaps(const Tess::SettingsMap& a, const Tess::SettingsMap& b)
{
    return a.entries() == b.entries();
}

bool SameStores(const Tess::SettingsStore& a, const Tess::SettingsStore& b)
{
    if (!SameMaps(a.root(), b.root()) || a.sections().size() != b.sections().size())
        return false;
    for (const auto& [name, section] : a.sections()) {
        const auto other = b.sections().find(name);
        if (other == b.sections().end() || !SameMaps(section, other->second))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempDir directory;
    const std::string given = directory.file("given.xml");
    const std::string written = directory.file("written.xml");
    WriteFileBytes(given, std::string(reinterpret_cast<const char*>(data), size));

    auto store = Tess::SettingsStore::make(true);
    Tess::Services::FileBackingStoreIO givenFile(Tess::Path(given), 0, false);
    if (!store->load(givenFile))
        return 0;

    Tess::Services::FileBackingStoreIO writtenFile(Tess::Path(written), 0, true);
    if (!writtenFile.write(*store))
        std::abort();
    auto reread = Tess::SettingsStore::make(true);
    if (!reread->load(writtenFile) || !SameStores(*store, *reread))
        std::abort();
    return 0;
}
