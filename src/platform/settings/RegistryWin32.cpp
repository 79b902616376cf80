// The registry as keys of the current user's registry.
//
// Layout:
//   HKEY_CURRENT_USER\<root>\Printers\<printer>   value <entry>, REG_MULTI_SZ
// <root> is the registry's root with '/' read as the key separator (the
// default "Software\latentimagemark"). <printer> is the name encoded with A-Z
// encoded too (RegistryNames.h): key names compare case-insensitively, and
// a backslash, the empty name or a name over 255 characters cannot be a key
// name. An encoded name longer than 200 characters becomes nested keys, the
// way the Linux side nests directories. Both the 32-bit and the 64-bit
// modules see the same keys: HKEY_CURRENT_USER\Software is not redirected.
//
// The entry name is the value's name as it is (the empty name is the key's
// default value). A value is set in one call, which the registry applies
// whole or not at all. REG_MULTI_SZ is each string and a U+0000, then a
// closing U+0000; an empty string would end the list, so lists holding an
// empty string or U+0000 are refused. A key's location is
// "HKEY_CURRENT_USER\<path>", an entry's that and ` value "<entry>"`.

#include "platform/settings/Registry.h"

#include "platform/core/Exception.h"
#include "platform/io/WindowsError.h"
#include "platform/settings/RegistryFailure.h"
#include "platform/settings/RegistryNames.h"
#include "platform/text/TextConversion.h"
#include "platform/text/WindowsText.h"

#include <string>
#include <vector>
#include <windows.h>

namespace Tess {

using Platform::windowsText;

namespace {

constexpr char kPrintersKey[] = "Printers";
constexpr char kDefaultRoot[] = "Software/latentimagemark";
constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";

// An open key, closed when this goes.
class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey()
    {
        if (key_ != nullptr)
            RegCloseKey(key_);
    }
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The key's path below HKEY_CURRENT_USER: the root's non-empty parts, then
// the components, separated by backslashes.
String keyPath(const Path& root, const Vector<String>& components)
{
    String path;
    const auto append = [&path](std::string_view part) {
        if (part.empty())
            return;
        if (!path.empty())
            path += '\\';
        path += part;
    };
    std::string_view rest(root.native());
    while (!rest.empty()) {
        const std::size_t separator = rest.find_first_of("/\\");
        append(rest.substr(0, separator));
        rest.remove_prefix(separator == std::string_view::npos ? rest.size() : separator + 1);
    }
    for (const String& component : components)
        append(component);
    return path;
}

std::string reasonOf(LSTATUS status)
{
    return Platform::windowsErrorText(static_cast<unsigned long>(status));
}

} // namespace

PrinterKey::PrinterKey(const Path& root, std::u16string_view printerName) : root_(root)
{
    components_.emplace_back(kPrintersKey);
    Platform::appendRegistryNamePieces(components_,
                                       Platform::encodeRegistryName(printerName, Platform::UpperCase::Encoded));
    location_ = kCurrentUser;
    location_ += '\\';
    location_ += keyPath(root_, components_);
}

RegistryEntry PrinterKey::openValidEntry(std::string_view entryName, bool create) const
{
    if (create) {
        const WString path = toWide(keyPath(root_, components_));
        OpenKey key;
        const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, windowsText(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                               KEY_SET_VALUE, nullptr, key.out(), nullptr);
        if (status != ERROR_SUCCESS)
            Platform::raiseRegistryError("registry key", location_, "could not be created: " + reasonOf(status));
    }
    String location = location_;
    location += " value \"";
    location += entryName;
    location += '"';
    return RegistryEntry(*this, String(entryName), std::move(location));
}

void RegistryEntry::writeStrings(const Vector<WString>& strings) const
{
    const auto failWrite = [this](std::string_view reason) {
        Platform::raiseRegistryError("registry entry", location_, "could not be written: " + std::string(reason));
    };

    std::vector<wchar_t> data;
    for (const WString& text : strings) {
        if (text.empty())
            failWrite("REG_MULTI_SZ cannot hold an empty string");
        if (text.find(u'\0') != WString::npos)
            failWrite("REG_MULTI_SZ cannot hold U+0000 inside a string");
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(L'\0');
    }
    data.push_back(L'\0');
    if (data.size() > MAXDWORD / sizeof(wchar_t))
        failWrite("the list is too long");

    const WString path = toWide(keyPath(key_.root_, key_.components_));
    OpenKey key;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, windowsText(path), 0, KEY_SET_VALUE, key.out());
    if (status != ERROR_SUCCESS)
        failWrite(reasonOf(status));
    const WString name = toWide(name_);
    status = RegSetValueExW(key.get(), windowsText(name), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                            static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        failWrite(reasonOf(status));
}

std::optional<Vector<WString>> RegistryEntry::readStrings() const
{
    const auto failRead = [this](std::string_view reason) {
        Platform::raiseRegistryError("registry entry", location_, "could not be read: " + std::string(reason));
    };

    const WString path = toWide(keyPath(key_.root_, key_.components_));
    OpenKey key;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, windowsText(path), 0, KEY_QUERY_VALUE, key.out());
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        failRead(reasonOf(status));

    // The size may grow between the two calls; ask again until it fits.
    const WString name = toWide(name_);
    std::vector<BYTE> data;
    DWORD type = REG_NONE;
    DWORD size = 0;
    status = RegQueryValueExW(key.get(), windowsText(name), nullptr, &type, nullptr, &size);
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        data.resize(size);
        status = RegQueryValueExW(key.get(), windowsText(name), nullptr, &type, data.data(), &size);
        if (status == ERROR_SUCCESS) {
            data.resize(size);
            break;
        }
    }
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        failRead(reasonOf(status));
    if (type != REG_MULTI_SZ)
        failRead("not of type REG_MULTI_SZ");

    // Strings up to the first empty one; a last string without its closing
    // U+0000 (written by another program) counts as well. An odd last byte
    // is no code unit and is left out.
    Vector<WString> strings;
    const std::size_t units = data.size() / sizeof(char16_t);
    WString current;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (unit != u'\0') {
            current += unit;
            continue;
        }
        if (current.empty())
            break;
        strings.push_back(std::move(current));
        current.clear();
    }
    if (!current.empty())
        strings.push_back(std::move(current));
    return strings;
}

Path Registry::defaultRoot()
{
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(L"LIM_REGISTRY_KEY", buffer, static_cast<DWORD>(std::size(buffer)));
    if (length > 0 && length < std::size(buffer))
        return Path::fromWide(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
    return Path(kDefaultRoot);
}

} // namespace Tess
