#include "platform/settings/Registry.h"

#include "platform/io/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/io/FileRead.h"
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

constexpr std::size_t kMaxPrinterNameUnits = 512;
constexpr std::size_t kMaxEntryNameUnits = 255;
// Longest directory or file name made from an encoded name: with the
// ".XXXXXX" of a temporary file it stays well below NAME_MAX (255).
constexpr std::size_t kMaxPieceBytes = 200;
constexpr std::size_t kMaxValueBytes = 1024 * 1024;
constexpr char kPrintersDirectory[] = "printers";
constexpr char kValueType[] = "multi_sz";

bool keptAsIs(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-';
}

// The name's code units, each either itself or '%' and four hex digits; "%"
// for the empty name. Distinct names give distinct results.
String encodeName(std::u16string_view name)
{
    if (name.empty())
        return String("%");
    static constexpr char kHex[] = "0123456789ABCDEF";
    String encoded;
    encoded.reserve(name.size());
    for (const char16_t unit : name) {
        if (keptAsIs(unit)) {
            encoded += static_cast<char>(unit);
            continue;
        }
        encoded += '%';
        for (int shift = 12; shift >= 0; shift -= 4)
            encoded += kHex[(unit >> shift) & 0xF];
    }
    return encoded;
}

// Appends the path pieces of an encoded name: "+" and 199 bytes for each piece
// but the last, which holds the rest (1 to 200 bytes) as it is.
void appendPieces(Vector<String>& pieces, std::string_view encoded)
{
    while (encoded.size() > kMaxPieceBytes) {
        String piece("+");
        piece += encoded.substr(0, kMaxPieceBytes - 1);
        pieces.push_back(std::move(piece));
        encoded.remove_prefix(kMaxPieceBytes - 1);
    }
    pieces.emplace_back(encoded);
}

std::string errnoText(int error)
{
    return std::generic_category().message(error);
}

[[noreturn]] void fail(std::string_view what, const Path& path, std::string_view reason)
{
    std::string message(what);
    message += ' ';
    message += path.native();
    message += ": ";
    message += reason;
    throw RegistryError(message);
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

[[noreturn]] void failCreate(const Path& key, const Path& dir, int error)
{
    fail("registry key", key, std::string(dir.native().data(), dir.native().size()) + ": " + errnoText(error));
}

} // namespace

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
    if (!Platform::writeFileAtomically(path_.native().c_str(), bytes)) {
        const int error = errno;
        fail("registry entry", path_,
             "could not be written: " + (error != 0 ? errnoText(error) : std::string("the file was not replaced")));
    }
}

std::optional<Vector<WString>> RegistryEntry::readStrings() const
{
    const auto failRead = [this](std::string_view reason) {
        fail("registry entry", path_, "could not be read: " + std::string(reason));
    };

    const Platform::FileContents contents = Platform::readRegularFile(path_.native().c_str(), kMaxValueBytes);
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

RegistryEntry PrinterKey::openEntry(std::string_view entryName, bool create) const
{
    const WString wide = toWide(entryName);
    // Only names that come back unchanged are taken, so that two malformed
    // names cannot share one entry through U+FFFD.
    if (std::string_view(toNarrow(wide)) != entryName)
        fail("registry key", path_, "entry name is not valid UTF-8");
    if (wide.size() > kMaxEntryNameUnits)
        fail("registry key", path_,
             "entry name of " + std::to_string(wide.size()) + " characters is longer than " +
                 std::to_string(kMaxEntryNameUnits));
    Vector<String> pieces;
    appendPieces(pieces, encodeName(wide));

    if (create) {
        // The root and the directories above it, like mkdir -p.
        const String& rootText = root_.native();
        for (std::size_t slash = rootText.find('/', 1); slash != String::npos;
             slash = rootText.find('/', slash + 1)) {
            if (rootText[slash - 1] == '/')
                continue;
            const Path above(std::string_view(rootText).substr(0, slash));
            if (const int error = makeDirectory(above))
                failCreate(path_, above, error);
        }
        if (!rootText.empty()) {
            if (const int error = makeDirectory(root_))
                failCreate(path_, root_, error);
        }
        // Then each directory from the root down to the key, and those of a
        // long entry name.
        Path dir = root_;
        const auto make = [&](const String& name) {
            dir = dir.join(name);
            if (const int error = makeDirectory(dir))
                failCreate(path_, dir, error);
        };
        for (const String& component : components_)
            make(component);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            make(pieces[i]);
    }

    Path file = path_;
    for (const String& piece : pieces)
        file = file.join(piece);
    return RegistryEntry(std::move(file));
}

Registry::Registry(Path root) : root_(std::move(root)) {}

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

PrinterKey Registry::openPrinter(std::u16string_view printerName) const
{
    if (printerName.size() > kMaxPrinterNameUnits)
        throw RegistryError("printer name of " + std::to_string(printerName.size()) +
                            " characters is longer than the registry accepts (" +
                            std::to_string(kMaxPrinterNameUnits) + ")");
    Vector<String> components;
    components.emplace_back(kPrintersDirectory);
    appendPieces(components, encodeName(printerName));
    Path key = root_;
    for (const String& component : components)
        key = key.join(component);
    return PrinterKey(root_, std::move(components), std::move(key));
}

} // namespace Tess
