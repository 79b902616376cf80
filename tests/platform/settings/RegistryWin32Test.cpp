// What only the Windows side does: the keys and values in the current user's
// registry, lists REG_MULTI_SZ cannot hold, values other programs wrote.

#include "platform/core/Exception.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextConversion.h"
#include "support/ScopedRegistryRoot.h"

#include "RegistryNameCases.h"
#include "RegistryValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

using Tess::Path;
using Tess::Registry;
using Tess::RegistryError;
using Tess::Vector;
using Tess::WString;

namespace {

// The key below HKEY_CURRENT_USER that a root's text names.
std::wstring KeyOf(const std::string& root)
{
    // Each char becomes one wchar_t without decoding, which is right only for an ASCII root. "a/b"
    // becomes the key path a\b.
    std::wstring key(root.begin(), root.end());
    for (wchar_t& c : key)
        if (c == L'/')
            c = L'\\';
    return key;
}

// Names of the subkeys of a key below HKEY_CURRENT_USER, in no set order.
std::vector<std::wstring> Subkeys(const std::wstring& path)
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    // A key that cannot be opened gives the same empty list as a key without subkeys, so callers
    // cannot tell the two apart.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return names;
    // A registry key name has at most 255 characters; one more holds the terminator.
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Goes in as the room in the buffer and comes out as the length of the name without its
        // terminator. It is set anew in each round, since otherwise a short name would shrink the
        // room for the next one.
        DWORD length = static_cast<DWORD>(std::size(name));
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

// Sets a value as another program would.
void SetValue(const std::wstring& path, const wchar_t* name, DWORD type, const std::wstring& data)
{
    HKEY key = nullptr;
    // Opens the key if it exists and makes it if not. A failed ASSERT leaves only this helper, and
    // the calling test goes on with the failure recorded.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and covers exactly the characters in data. No terminator is added,
    // which lets a test store a list with its closing zeros left out.
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace

// Writes through Registry, then walks the resulting tree with the Windows calls alone, so the
// layout is checked without help from the code that made it.
TEST(RegistryWin32Test, EachPrinterIsOneKeyOfItsOwnWithAMultiStringValue)
{
    const ScopedRegistryRoot root;
    const Registry registry{Path(root.root())};
    for (const std::u16string& name : kDistinctPrinterNames)
        registry.openPrinter(name).openEntry("Plugins", true).writeStrings(List({u"effect", u"lip"}));

    const std::wstring printers = KeyOf(root.root()) + L"\\Printers";
    std::size_t keysWithValue = 0;
    // Keys still to be looked into. The walk takes the last one and adds the "+" keys it finds
    // there, until none is left.
    std::vector<std::wstring> pending = {printers};
    while (!pending.empty()) {
        // A copy, because pop_back destroys the element that a reference would point to.
        const std::wstring path = pending.back();
        pending.pop_back();
        for (const std::wstring& name : Subkeys(path)) {
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            EXPECT_LE(name.size(), 200u);
            // Only the pieces of a long name hold further keys.
            if (name[0] == L'+') {
                // A "+" key is only a step on the way to a printer's key: it is not counted and
                // needs no value, and its subkeys are looked at in a later round.
                pending.push_back(path + L"\\" + name);
                continue;
            }
            EXPECT_TRUE(Subkeys(path + L"\\" + name).empty());
            DWORD type = REG_NONE;
            // Asks only whether the value exists and what type it has, hence no buffer. RRF_RT_ANY
            // lets every type pass, so a wrong one is reported by the comparison below.
            EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (path + L"\\" + name).c_str(), L"Plugins", RRF_RT_ANY, &type,
                                   nullptr, nullptr),
                      ERROR_SUCCESS);
            EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
            ++keysWithValue;
        }
    }
    // Two names sharing a key would make the count too small; a key left over from splitting a
    // long name would make it too large.
    EXPECT_EQ(keysWithValue, std::size(kDistinctPrinterNames));

    // Readable names: lower-case letters and digits stay, the rest is encoded.
    const std::vector<std::wstring> top = Subkeys(printers);
    // An encoded character is "%" and the four hex digits of its UTF-16 unit: a space is %0020 and
    // a capital L is %004C. Encoding the capitals keeps names apart that differ only in case.
    EXPECT_NE(std::find(top.begin(), top.end(), L"%0048%0050%0020%004Caser%004Aet"), top.end());
    // The backslash, 0x5C, has to be encoded, since Windows would take it as a separator and make
    // a key "a" with a subkey "b".
    EXPECT_NE(std::find(top.begin(), top.end(), L"a%005Cb"), top.end());
}

TEST(RegistryWin32Test, ListsMultiStringCannotHoldAreRefusedAndTheOldValueStays)
{
    const ScopedRegistryRoot root;
    // The Registry and the printer key are temporaries that are gone after this line, so the entry
    // has to work without them.
    const Tess::RegistryEntry entry = Registry{Path(root.root())}.openPrinter(u"Office MFP").openEntry("Plugins", true);
    entry.writeStrings(List({u"effect", u"lip"}));

    // In a REG_MULTI_SZ value a zero ends an item and an empty item ends the list. {""} would read
    // back as no items, and the last list as two items instead of one. Its length, 4 + 1 + 6 = 11,
    // is given because the literal would otherwise end at the zero.
    const std::vector<Vector<WString>> lists = {
        List({u""}),
        List({u"effect", u""}),
        List({std::u16string_view(u"zero\0inside", 11)}),
    };
    for (const Vector<WString>& list : lists) {
        SCOPED_TRACE(testing::PrintToString(list));
        try {
            entry.writeStrings(list);
            ADD_FAILURE() << "no RegistryError";
        } catch (const RegistryError& error) {
            EXPECT_NE(std::string(error.what()).find(std::string(entry.location())), std::string::npos);
        }
        // Checked after each refusal: the list must be turned down before anything is written over
        // the stored value.
        EXPECT_EQ(entry.readStrings(), List({u"effect", u"lip"}));
    }

    // Stored as UTF-16: an unpaired surrogate is kept as it is.
    entry.writeStrings(List({std::u16string_view(u"a\xD800", 2)}));
    EXPECT_EQ(entry.readStrings(), List({std::u16string_view(u"a\xD800", 2)}));
}

TEST(RegistryWin32Test, ValuesOtherProgramsWrote)
{
    const ScopedRegistryRoot root;
    const Registry registry{Path(root.root())};
    const Tess::RegistryEntry entry = registry.openPrinter(u"x").openEntry("Plugins", true);
    // The name "x" is a lower-case letter and so its own key name, which lets the path be spelled
    // out here.
    const std::wstring key = KeyOf(root.root()) + L"\\Printers\\x";

    // Data as it comes: with and without the closing terminators, empty.
    const struct {
        // The lengths decide which zeros are stored. 12 is "effect", a zero, "lip" and two zeros
        // (6 + 1 + 3 + 2); 11 and 10 leave out one and both of the last. With 13 an empty item
        // stands before "lip" and ends the list there.
        std::wstring data;
        Vector<WString> read;
    } cases[] = {
        {std::wstring(L"effect\0lip\0\0", 12), List({u"effect", u"lip"})},
        {std::wstring(L"effect\0lip\0", 11), List({u"effect", u"lip"})},
        {std::wstring(L"effect\0lip", 10), List({u"effect", u"lip"})},
        {std::wstring(L"effect\0\0lip\0\0", 13), List({u"effect"})},
        {std::wstring(L"\0", 1), List({})},
        {std::wstring(), List({})},
    };
    for (const auto& c : cases) {
        // The sizes differ in all the cases, so the size alone tells which one failed.
        SCOPED_TRACE(c.data.size());
        SetValue(key, L"Plugins", REG_MULTI_SZ, c.data);
        EXPECT_EQ(entry.readStrings(), c.read);
    }

    // A value of another type raises an error; it is read neither as a list of one string nor as a
    // missing value.
    SetValue(key, L"Plugins", REG_SZ, std::wstring(L"effect\0", 7));
    try {
        entry.readStrings();
        ADD_FAILURE() << "no RegistryError";
    } catch (const RegistryError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(std::string(entry.location())), std::string::npos) << message;
        EXPECT_NE(message.find("REG_MULTI_SZ"), std::string::npos) << message;
    }
    // Value names compare case-insensitively: the other program's "plugins" is ours.
    SetValue(key, L"plugins", REG_MULTI_SZ, std::wstring(L"lip\0\0", 5));
    // The value was of type REG_SZ until now, and reading it raised an error. That a list comes
    // back shows that the write under the other spelling replaced it instead of adding a second
    // value.
    EXPECT_EQ(entry.readStrings(), List({u"lip"}));
}
