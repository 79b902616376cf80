#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"

#include <optional>
#include <string_view>
#include <utility>

namespace Tess {

// The printer keys of the registry, kept as files under a root directory.
//
// On-disk layout:
//   <root>/printers/<printer>/<entry>
// <printer> and <entry> are the names' UTF-16 code units, where A-Z, a-z,
// 0-9, '_' and '-' stand for themselves and every other unit is written as
// '%' and four upper-case hex digits (so "a/b" is "a%002Fb" and an unpaired
// surrogate keeps its own form); the empty name is "%". Names compare exactly
// (case-sensitively). An encoded name longer than 200 bytes becomes nested
// directories: each piece but the last is '+' and the next 199 bytes, the
// last piece is the plain rest, e.g. <root>/printers/+<199 bytes>/<rest>/<entry>.
// No encoded name contains '+' or '.', so pieces, keys, entries and the
// "<entry>.XXXXXX" temporary files of an interrupted write never collide,
// and no name can reach outside the root.
//
// Each entry file holds one JSON document in UTF-8:
//   {"type":"multi_sz","value":["effect","lip"]}
// Values are UTF-8 there: an unpaired surrogate in a stored string is read
// back as U+FFFD. Directories are made with mode 0755, files with 0666, both
// less the process umask.

// One named value of a printer's key.
class TESS_API RegistryEntry {
public:
    // Replaces the entry's value with the list, atomically: a failure leaves
    // the old value whole and raises RegistryError naming the entry's file and
    // the reason. The key's directory must exist (see PrinterKey::openEntry).
    void writeStrings(const Vector<WString>& strings) const;
    // The stored list; std::nullopt when the entry has no value yet (its file
    // is missing). RegistryError when the stored value cannot be read, is not
    // a regular file, is larger than 1 MiB or is not the JSON form above.
    std::optional<Vector<WString>> readStrings() const;

    // The file holding the value.
    const Path& path() const { return path_; }

private:
    friend class PrinterKey;
    explicit RegistryEntry(Path file) : path_(std::move(file)) {}

    Path path_;
};

// The registry location of one printer.
class TESS_API PrinterKey {
public:
    // The entry of that name (UTF-8, e.g. "Plugins"). `create` true: the key's
    // directory (and the directories above it) is made when missing, and
    // RegistryError is raised when it cannot be; false: nothing is created.
    // RegistryError also when the name is not valid UTF-8 or is longer than
    // 255 UTF-16 code units.
    RegistryEntry openEntry(std::string_view entryName, bool create) const;

    // The key's directory.
    const Path& path() const { return path_; }

private:
    friend class Registry;
    PrinterKey(Path root, Vector<String> components, Path path)
        : root_(std::move(root)), components_(std::move(components)), path_(std::move(path))
    {
    }

    Path root_;
    Vector<String> components_;  // directories from the root down to the key
    Path path_;
};

class TESS_API Registry {
public:
    // The registry kept under `root`; nothing is touched until an entry is
    // opened with `create` or written.
    explicit Registry(Path root);

    // LIM_REGISTRY_DIR when set and not empty; else
    // $XDG_CONFIG_HOME/latentimagemark/registry when that is an absolute
    // path; else $HOME/.config/latentimagemark/registry when HOME is not
    // empty; else the same under the user's home directory from the password
    // database. RegistryError when none of these is known.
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
