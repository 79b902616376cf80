// The registry as files under a root directory.
//
// Layout:
//   <root>/printers/<printer>/<entry>
// <printer> and <entry> are the names encoded with A-Z kept
// (RegistryNames.h), so names compare exactly (case-sensitively). An encoded
// name longer than 200 bytes becomes nested directories:
// <root>/printers/+<199 bytes>/<rest>/<entry>. No encoded name contains '+'
// or '.', so pieces, keys, entries and the "<entry>.XXXXXX" temporary files
// of an interrupted write never collide, and no name can reach outside the
// root.
//
// Each entry file holds one JSON document in UTF-8:
//   {"type":"multi_sz","value":["effect","lip"]}
// Values are UTF-8 there: an unpaired surrogate in a stored string is read
// back as U+FFFD. Directories are made with mode 0755, files with 0666, both
// less the process umask. A key's location is its directory, an entry's
// location its file.

#include "platform/settings/Registry.h"

#include "platform/core/Exception.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/FileRead.h"
#include "platform/settings/RegistryFailure.h"
#include "platform/settings/RegistryNames.h"
#include "platform/text/TextConversion.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Tess {

namespace {

constexpr std::size_t kMaxValueBytes = 1024 * 1024;
constexpr char kPrintersDirectory[] = "printers";
constexpr char kValueType[] = "multi_sz";

std::string errnoText(int error)
{
    return std::generic_category().message(error);
}

// Makes a directory unless one (or a link to one) is already there. 0 on
// success, else the errno value; ENOTDIR when something else is in the way.
int makeDirectory(const Path& dir)
{
    const char* path = dir.native().c_str();
    struct stat info {};
    if (::stat(path, &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (::mkdir(path, 0755) == 0)
        return 0;
    const int error = errno;
    if (error == EEXIST)
        return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    return error;
}

[[noreturn]] void failCreate(std::string_view key, const Path& dir, int error)
{
    Platform::raiseRegistryError("registry key", key,
                                 std::string(dir.native().data(), dir.native().size()) + ": " + errnoText(error));
}

} // namespace

PrinterKey::PrinterKey(const Path& root, std::u16string_view printerName) : root_(root)
{
    components_.emplace_back(kPrintersDirectory);
    Platform::appendRegistryNamePieces(components_,
                                       Platform::encodeRegistryName(printerName, Platform::UpperCase::Kept));
    Path key = root_;
    for (const String& component : components_)
        key = key.join(component);
    location_ = key.native();
}

RegistryEntry PrinterKey::openValidEntry(std::string_view entryName, bool create) const
{
    Vector<String> pieces;
    Platform::appendRegistryNamePieces(
        pieces, Platform::encodeRegistryName(toWide(entryName), Platform::UpperCase::Kept));

    if (create) {
        // The root and the directories above it, like mkdir -p.
        const String& rootText = root_.native();
        for (std::size_t slash = rootText.find('/', 1); slash != String::npos;
             slash = rootText.find('/', slash + 1)) {
            if (rootText[slash - 1] == '/')
                continue;
            const Path above(std::string_view(rootText).substr(0, slash));
            if (const int error = makeDirectory(above))
                failCreate(location_, above, error);
        }
        if (!rootText.empty()) {
            if (const int error = makeDirectory(root_))
                failCreate(location_, root_, error);
        }
        // Then each directory from the root down to the key, and those of a
        // long entry name.
        Path dir = root_;
        const auto make = [&](const String& name) {
            dir = dir.join(name);
            if (const int error = makeDirectory(dir))
                failCreate(location_, dir, error);
        };
        for (const String& component : components_)
            make(component);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            make(pieces[i]);
    }

    Path file(location_);
    for (const String& piece : pieces)
        file = file.join(piece);
    return RegistryEntry(*this, String(entryName), file.native());
}

void RegistryEntry::writeStrings(const Vector<WString>& strings) const
{
    nlohmann::json list = nlohmann::json::array();
    for (const WString& text : strings) {
        const String narrow = toNarrow(text);
        list.push_back(std::string(narrow.data(), narrow.size()));
    }
    nlohmann::json document = nlohmann::json::object();
    document["type"] = kValueType;
    document["value"] = std::move(list);
    std::string bytes = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bytes += '\n';

    // writeFileAtomically leaves errno as its failing step set it.
    errno = 0;
    if (!Platform::writeFileAtomically(location_.c_str(), bytes)) {
        const int error = errno;
        Platform::raiseRegistryError(
            "registry entry", location_,
            "could not be written: " + (error != 0 ? errnoText(error) : std::string("the file was not replaced")));
    }
}

std::optional<Vector<WString>> RegistryEntry::readStrings() const
{
    const auto failRead = [this](std::string_view reason) {
        Platform::raiseRegistryError("registry entry", location_, "could not be read: " + std::string(reason));
    };

    const Platform::FileContents contents = Platform::readRegularFile(location_.c_str(), kMaxValueBytes);
    if (contents.missing())
        return std::nullopt;
    if (!contents.wasRead())
        failRead(contents.error);
    const std::string_view bytes(contents.bytes);

    const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded())
        failRead("not a JSON document");
    if (!document.is_object())
        failRead("not a JSON object");
    const auto type = document.find("type");
    if (type == document.end() || !type->is_string() || type->get_ref<const std::string&>() != kValueType)
        failRead("\"type\" is not \"multi_sz\"");
    const auto value = document.find("value");
    if (value == document.end() || !value->is_array())
        failRead("\"value\" is not a list");

    Vector<WString> strings;
    strings.reserve(value->size());
    for (const nlohmann::json& item : *value) {
        if (!item.is_string())
            failRead("\"value\" holds something other than text");
        strings.push_back(toWide(item.get_ref<const std::string&>()));
    }
    return strings;
}

Path Registry::defaultRoot()
{
    static constexpr char kBelowConfig[] = "latentimagemark/registry";
    if (const char* dir = std::getenv("LIM_REGISTRY_DIR"); dir != nullptr && dir[0] != '\0')
        return Path(dir);
    // A relative XDG_CONFIG_HOME is not a location; it is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return Path(config).join(kBelowConfig);
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return Path(home).join(".config").join(kBelowConfig);

    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    for (;;) {
        passwd entry {};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error == 0 && found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
            return Path(found->pw_dir).join(".config").join(kBelowConfig);
        break;
    }
    throw RegistryError("the registry's location is unknown: LIM_REGISTRY_DIR, XDG_CONFIG_HOME and HOME are "
                        "not set and the user has no home directory");
}

} // namespace Tess
