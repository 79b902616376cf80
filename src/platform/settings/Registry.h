#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"

#include <optional>
#include <string_view>
#include <utility>

namespace Tess {

// The printer keys of the registry: under a root, a key per printer below
// "printers" ("Printers" on Windows), each holding named entries whose value
// is a list of wide strings.
//
// Linux keeps them as files under a root directory:
//   <root>/printers/<printer>/<entry>
// Windows keeps them in the registry of the current user:
//   HKEY_CURRENT_USER\<root>\Printers\<printer>, value <entry> of type REG_MULTI_SZ
// <printer> (and on Linux <entry>) is the name encoded as RegistryNames.h
// says, with A-Z kept on Linux and encoded on Windows; so every printer name
// is a key of its own inside the root, names comparing exactly on both sides.
// Windows keeps the entry name as it is, as a value name; those compare
// case-insensitively ("Plugins" and "plugins" are one entry there).
// RegistryPosix.cpp and RegistryWin32.cpp give the details of each side.
class RegistryEntry;

// The registry location of one printer.
class TESS_API PrinterKey {
public:
    // The entry of that name (UTF-8, e.g. "Plugins"). `create` true: the key
    // (and the keys or directories above it) is made when missing, and
    // RegistryError is raised when it cannot be; false: nothing is created.
    // RegistryError also when the name is not valid UTF-8 or is longer than
    // 255 UTF-16 code units.
    RegistryEntry openEntry(std::string_view entryName, bool create) const;

    // Where the key is, as messages name it: on Linux its directory, on
    // Windows "HKEY_CURRENT_USER\..." and the key's path.
    const String& location() const { return location_; }

private:
    friend class Registry;
    friend class RegistryEntry;
    // The key of that printer under the root; made by each side.
    PrinterKey(const Path& root, std::u16string_view printerName);
    RegistryEntry openValidEntry(std::string_view entryName, bool create) const;

    Path root_;
    Vector<String> components_;  // keys or directories from the root down to the key
    String location_;
};

// One named value of a printer's key.
class TESS_API RegistryEntry {
public:
    // Replaces the entry's value with the list, atomically: a failure leaves
    // the old value whole and raises RegistryError naming the entry and the
    // reason. The key must exist (see PrinterKey::openEntry). Windows refuses
    // a list holding an empty string or U+0000, which REG_MULTI_SZ cannot
    // keep; Linux keeps them.
    void writeStrings(const Vector<WString>& strings) const;
    // The stored list; std::nullopt when the entry has no value yet (on
    // Windows also when the key is missing). RegistryError when the stored
    // value cannot be read or is not a list of strings (on Linux: not a
    // regular file, larger than 1 MiB or not its JSON form; on Windows: not
    // REG_MULTI_SZ).
    std::optional<Vector<WString>> readStrings() const;

    // Where the value is, as messages name it: on Linux the entry's file, on
    // Windows the key's location and the value's name.
    const String& location() const { return location_; }

private:
    friend class PrinterKey;
    RegistryEntry(PrinterKey key, String name, String location)
        : key_(std::move(key)), name_(std::move(name)), location_(std::move(location))
    {
    }

    PrinterKey key_;
    String name_;  // UTF-8, as given to openEntry
    String location_;
};

class TESS_API Registry {
public:
    // The registry kept under `root`: on Linux a directory; on Windows a key
    // below HKEY_CURRENT_USER, its parts separated by '/' or '\' (e.g.
    // "Software/latentimagemark"). Nothing is touched until an entry is
    // opened with `create` or written.
    explicit Registry(Path root);

    // Linux: LIM_REGISTRY_DIR when set and not empty; else
    // $XDG_CONFIG_HOME/latentimagemark/registry when that is an absolute
    // path; else $HOME/.config/latentimagemark/registry when HOME is not
    // empty; else the same under the user's home directory from the password
    // database. RegistryError when none of these is known.
    // Windows: LIM_REGISTRY_KEY when set and not empty, else
    // "Software/latentimagemark".
    static Path defaultRoot();
    const Path& root() const { return root_; }

    // The key of a printer by its name (UTF-16). Every name maps to its own
    // key inside the root; RegistryError when the name is longer than 512
    // code units.
    PrinterKey openPrinter(std::u16string_view printerName) const;

private:
    Path root_;
};

} // namespace Tess
