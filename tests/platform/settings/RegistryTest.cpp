// The registry's behaviour on both sides; RegistryPosixTest.cpp and
// RegistryWin32Test.cpp hold what only one side does.

#include "platform/core/Exception.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextConversion.h"
#include "support/ScopedRegistryRoot.h"

#include "RegistryNameCases.h"
#include "RegistryValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using Tess::Path;
using Tess::Registry;
using Tess::RegistryError;
using Tess::Vector;
using Tess::WString;

// Writes the lists one after another through the same entry, so each one has to replace the one
// before it entirely. After {"effect", "lip"} the empty list must read back with no items left
// over from the first.
TEST(RegistryTest, StringListsRoundTrip)
{
    const ScopedRegistryRoot root;
    const Registry registry{Path(root.root())};
    const Tess::RegistryEntry entry = registry.openPrinter(u"Office MFP").openEntry("Plugins", true);

    // Lists both sides keep; empty strings and U+0000 only Linux keeps.
    const std::vector<Vector<WString>> lists = {
        List({u"effect", u"lip"}),
        List({}),
        List({u"x"}),
        List({u"Dr\u00FCcker", u"\u65E5\u672C\u8A9E", u"\U0001F5A8", u"tab\tline\nquote\"back\\"}),
        List({u"effect", u"lip", u"effect"}),
        List({u" ", u";", u"latentimagemarkpack"}),
    };
    for (const Vector<WString>& list : lists) {
        SCOPED_TRACE(testing::PrintToString(list));
        entry.writeStrings(list);
        // Reading gives an optional, so for List({}) this also tells a stored empty list from a
        // value that is not there: nullopt would not compare equal.
        EXPECT_EQ(entry.readStrings(), list);
    }
}

TEST(RegistryTest, MissingValueReadsAsNulloptAndOnlyCreateMakesTheKey)
{
    const ScopedRegistryRoot root;
    const Registry registry{Path(root.root())};
    const Tess::PrinterKey key = registry.openPrinter(u"Office MFP");

    // An entry can be opened with false although its key does not exist. The absence shows up
    // later, as nullopt on a read and as an exception on a write.
    EXPECT_EQ(key.openEntry("Plugins", false).readStrings(), std::nullopt);
    EXPECT_THROW(key.openEntry("Plugins", false).writeStrings(List({u"lip"})), RegistryError);
    // The failed write must not have made the key or a value on its way to the exception.
    EXPECT_EQ(key.openEntry("Plugins", false).readStrings(), std::nullopt);

    const Tess::RegistryEntry plugins = key.openEntry("Plugins", true);
    // Opening with true makes the key but no value in it, so the read still gives nullopt until
    // the first writeStrings.
    EXPECT_EQ(plugins.readStrings(), std::nullopt);
    plugins.writeStrings(List({u"lip"}));
    EXPECT_EQ(key.openEntry("Plugins", false).readStrings(), List({u"lip"}));
    EXPECT_EQ(key.openEntry("Other", false).readStrings(), std::nullopt);
    // Another printer's key is not made with this one.
    EXPECT_EQ(registry.openPrinter(u"office mfp").openEntry("Plugins", false).readStrings(), std::nullopt);
}

// Writes a different list under every name before reading any of them back. If two names shared a
// key, the later write would replace the earlier list, and the earlier index would read the wrong
// number.
TEST(RegistryTest, EveryNameMapsToItsOwnKey)
{
    const ScopedRegistryRoot root;
    const Registry registry{Path(root.root())};
    // The index makes each list unique, for example {"printer", "2"} for the third name. The first
    // word differs between the two helpers, so a printer's value found in place of an entry's is
    // noticed as well.
    auto printerValue = [](std::size_t i) { return List({u"printer", Tess::toWide(std::to_string(i))}); };
    auto entryValue = [](std::size_t i) { return List({u"entry", Tess::toWide(std::to_string(i))}); };

    for (std::size_t i = 0; i < std::size(kDistinctPrinterNames); ++i)
        registry.openPrinter(kDistinctPrinterNames[i]).openEntry("Plugins", true).writeStrings(printerValue(i));
    const Tess::PrinterKey entries = registry.openPrinter(u"Entries");
    for (std::size_t i = 0; i < std::size(kDistinctEntryNames); ++i)
        entries.openEntry(kDistinctEntryNames[i], true).writeStrings(entryValue(i));

    // Read through a registry of its own: nothing is kept in the objects.
    const Registry again{Path(root.root())};
    for (std::size_t i = 0; i < std::size(kDistinctPrinterNames); ++i) {
        SCOPED_TRACE(testing::PrintToString(kDistinctPrinterNames[i]));
        EXPECT_EQ(again.openPrinter(kDistinctPrinterNames[i]).openEntry("Plugins", false).readStrings(),
                  printerValue(i));
    }
    const Tess::PrinterKey key = again.openPrinter(u"Entries");
    for (std::size_t i = 0; i < std::size(kDistinctEntryNames); ++i) {
        SCOPED_TRACE(kDistinctEntryNames[i]);
        // Opened with false, so a name that maps to another key than it did when written reads as
        // nullopt instead of quietly making a new key.
        EXPECT_EQ(key.openEntry(kDistinctEntryNames[i], false).readStrings(), entryValue(i));
    }
}

TEST(RegistryTest, RefusedNamesRaiseAndNameWhatWasRefused)
{
    const ScopedRegistryRoot root;
    const Registry registry{Path(root.root())};
    const Tess::PrinterKey key = registry.openPrinter(u"Office MFP");
    const struct {
        // The lengths are one past the limits named here, 512 and 255. A printer name is refused
        // by openPrinter itself, before an entry is opened; an entry name is refused by openEntry.
        const char* what;
        std::function<void()> action;
        // For the length cases this is the length that was passed in, 513 or 256, and not the
        // limit.
        const char* named;  // in the message
    } cases[] = {
        {"printer name over 512", [&] { registry.openPrinter(std::u16string(513, u'x')); }, "513"},
        {"entry name over 255", [&] { key.openEntry(std::string(256, 'e'), true); }, "256"},
        {"entry name not UTF-8", [&] { key.openEntry("bad\xFFutf8", true); }, "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.action();
            // Reached only when the action returned normally. It records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no RegistryError";
        } catch (const RegistryError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(key.openEntry("Plugins", false).readStrings(), std::nullopt);
}

TEST(RegistryTest, FailuresNameTheKeyOrEntry)
{
    const ScopedRegistryRoot root;
    const Registry registry{Path(root.root())};
    const Tess::PrinterKey key = registry.openPrinter(u"Office MFP");
    // Opened with false on a key nobody made, which makes the write below fail the same way on
    // both sides without changing any permissions.
    const Tess::RegistryEntry entry = key.openEntry("Plugins", false);
    try {
        entry.writeStrings(List({u"lip"}));
        ADD_FAILURE() << "no RegistryError";
    } catch (const RegistryError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(std::string(entry.location())), std::string::npos) << message;
        // The message has to stay on one line, so a system error text with a line break at its end
        // may not be passed on as it comes.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}
