// What only the Linux side does: the files, their form and where they lie;
// empty strings and U+0000 kept in a list; names differing only in case.

#include "platform/core/Exception.h"
#include "platform/settings/Registry.h"
#include "platform/text/TextConversion.h"
#include "support/ScopedEnv.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TempDir.h"

#include "RegistryNameCases.h"
#include "RegistryValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Tess::Path;
using Tess::Registry;
using Tess::RegistryError;
using Tess::Vector;
using Tess::WString;

namespace {

std::string Text(const Path& path)
{
    return std::string(path.native().data(), path.native().size());
}

std::string Text(const Tess::String& text)
{
    return std::string(text.data(), text.size());
}

// Paths of everything below dir, relative to it; directories end with '/'.
// Links are listed, not followed.
void Walk(const std::string& dir, const std::string& prefix, std::vector<std::string>& found)
{
    for (const std::string& name : DirectoryEntries(dir)) {
        struct stat info {};
        ASSERT_EQ(lstat((dir + "/" + name).c_str(), &info), 0);
        if (S_ISDIR(info.st_mode)) {
            found.push_back(prefix + name + "/");
            Walk(dir + "/" + name, prefix + name + "/", found);
        } else {
            found.push_back(prefix + name);
        }
    }
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The message of the RegistryError the action raises; empty when it raises none.
std::string RegistryErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RegistryError& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(RegistryPosixTest, StoredFormKeepsEveryStringList)
{
    TempDir dir;
    const Registry registry(Path(dir.file("registry")));
    const Tess::RegistryEntry entry = registry.openPrinter(u"Office MFP").openEntry("Plugins", true);

    entry.writeStrings(List({u"effect", u"lip"}));
    // The stored form other tools read.
    EXPECT_EQ(ReadFileBytes(Text(entry.location())), "{\"type\":\"multi_sz\",\"value\":[\"effect\",\"lip\"]}\n");

    // Lists the Windows side refuses, as REG_MULTI_SZ cannot hold them.
    const std::vector<Vector<WString>> lists = {
        List({u""}),
        List({u"", u"x", u""}),
        List({std::u16string_view(u"zero\0inside", 11)}),
    };
    for (const Vector<WString>& list : lists) {
        SCOPED_TRACE(testing::PrintToString(list));
        entry.writeStrings(list);
        EXPECT_EQ(entry.readStrings(), list);
    }

    // Values are stored as UTF-8: an unpaired surrogate cannot be kept.
    entry.writeStrings(List({std::u16string_view(u"a\xD800", 2)}));
    EXPECT_EQ(entry.readStrings(), List({u"a\uFFFD"}));
}

TEST(RegistryPosixTest, OnlyCreateMakesDirectories)
{
    TempDir dir;
    const Registry registry(Path(dir.file("config/registry")));
    const Tess::PrinterKey key = registry.openPrinter(u"Office MFP");

    EXPECT_FALSE(key.openEntry("Plugins", false).readStrings().has_value());
    EXPECT_NE(RegistryErrorOf([&] { key.openEntry("Plugins", false).writeStrings(List({u"lip"})); }), "");
    EXPECT_TRUE(DirectoryEntries(dir.path()).empty());

    key.openEntry("Plugins", true);
    EXPECT_TRUE(IsDirectory(Text(key.location())));
    EXPECT_EQ(DirectoryEntries(Text(key.location())), std::vector<std::string>{});
}

TEST(RegistryPosixTest, EveryNameStaysInsideTheRootInPiecesOfAtMost200Bytes)
{
    TempDir dir;
    // Deep enough that a name climbing out with "../" would land inside dir.
    const std::string rootText = dir.file("d1/d2/d3/registry");
    // Names that differ only in case are two entries here.
    std::vector<std::string> entryNames(std::begin(kDistinctEntryNames), std::end(kDistinctEntryNames));
    entryNames.push_back("plugins");

    auto printerValue = [](std::size_t i) { return List({u"printer", Tess::toWide(std::to_string(i))}); };
    auto entryValue = [](std::size_t i) { return List({u"entry", Tess::toWide(std::to_string(i))}); };
    const Registry registry{Path(rootText)};
    for (std::size_t i = 0; i < std::size(kDistinctPrinterNames); ++i)
        registry.openPrinter(kDistinctPrinterNames[i]).openEntry("Plugins", true).writeStrings(printerValue(i));
    const Tess::PrinterKey key = registry.openPrinter(u"Entries");
    for (std::size_t i = 0; i < entryNames.size(); ++i)
        key.openEntry(entryNames[i], true).writeStrings(entryValue(i));

    std::vector<std::string> found;
    Walk(dir.path(), "", found);
    std::size_t files = 0;
    for (const std::string& path : found) {
        SCOPED_TRACE(path);
        if (path.back() == '/') {
            EXPECT_TRUE(path.rfind("d1/d2/d3/registry/", 0) == 0 || std::string("d1/d2/d3/").rfind(path, 0) == 0);
            continue;
        }
        ++files;
        EXPECT_EQ(path.rfind("d1/d2/d3/registry/printers/", 0), 0u);
        std::size_t start = 0;
        while (start < path.size()) {
            const std::size_t slash = std::min(path.find('/', start), path.size());
            EXPECT_LE(slash - start, 200u);  // within NAME_MAX, even with a temporary file's suffix
            start = slash + 1;
        }
    }
    EXPECT_EQ(files, std::size(kDistinctPrinterNames) + entryNames.size());

    for (std::size_t i = 0; i < entryNames.size(); ++i) {
        SCOPED_TRACE(entryNames[i]);
        EXPECT_EQ(key.openEntry(entryNames[i], false).readStrings(), entryValue(i));
    }
}

TEST(RegistryPosixTest, ValueFileThatIsNotAStringListRaises)
{
    TempDir dir;
    const Registry registry(Path(dir.file("registry")));
    const Tess::RegistryEntry entry = registry.openPrinter(u"Office MFP").openEntry("Plugins", true);
    const std::string file = Text(entry.location());

    const std::string contents[] = {
        "",
        "not json",
        "{\"type\":\"multi_sz\",\"value\":[\"x\"]",
        "[\"effect\"]",
        "{\"type\":\"sz\",\"value\":[\"x\"]}",
        "{\"value\":[\"x\"]}",
        "{\"type\":\"multi_sz\"}",
        "{\"type\":\"multi_sz\",\"value\":\"x\"}",
        "{\"type\":\"multi_sz\",\"value\":[\"x\",1]}",
        "{\"type\":\"multi_sz\",\"value\":[\"\xFF\"]}",
        "{\"type\":\"multi_sz\",\"value\":[\"" + std::string(1024 * 1024, 'x') + "\"]}",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content.substr(0, 60));
        WriteFileBytes(file, content);
        const std::string message = RegistryErrorOf([&] { entry.readStrings(); });
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }

    // Not a file at all: a directory, or a FIFO that must not block the read.
    ASSERT_EQ(unlink(file.c_str()), 0);
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    EXPECT_NE(RegistryErrorOf([&] { entry.readStrings(); }), "");
    ASSERT_EQ(unlink(file.c_str()), 0);
    ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
    EXPECT_NE(RegistryErrorOf([&] { entry.readStrings(); }), "");

    // The same form written by another tool, with spacing and escapes, reads.
    ASSERT_EQ(rmdir(file.c_str()), 0);
    WriteFileBytes(file, " { \"value\" : [ \"\\u00e9\", \"\" ],\n  \"type\" : \"multi_sz\" }\n");
    EXPECT_EQ(entry.readStrings(), List({u"\u00E9", u""}));
}

TEST(RegistryPosixTest, ObstacleInThePathRaisesAndStaysUntouched)
{
    // Tests may run as root, where permissions do not stop a write; what is
    // in the way does.
    enum class Obstacle { FileAtRoot, FileAtKey, DirectoryAtEntry };
    for (const Obstacle obstacle : {Obstacle::FileAtRoot, Obstacle::FileAtKey, Obstacle::DirectoryAtEntry}) {
        SCOPED_TRACE(static_cast<int>(obstacle));
        TempDir dir;
        const Registry registry(Path(dir.file("registry")));
        const Tess::PrinterKey key = registry.openPrinter(u"Office MFP");
        std::string blocked;  // the path the obstacle takes
        std::string named;    // the path the error must name
        std::function<void()> action;
        switch (obstacle) {
        case Obstacle::FileAtRoot:
            blocked = Text(registry.root());
            named = Text(key.location());
            WriteFileBytes(blocked, "not a directory");
            action = [&] { key.openEntry("Plugins", true); };
            break;
        case Obstacle::FileAtKey:
            key.openEntry("Plugins", true);
            blocked = Text(key.location());
            named = blocked;
            ASSERT_EQ(rmdir(blocked.c_str()), 0);
            WriteFileBytes(blocked, "not a directory");
            action = [&] { key.openEntry("Plugins", true); };
            break;
        case Obstacle::DirectoryAtEntry:
            key.openEntry("Other", true).writeStrings(List({u"kept"}));
            blocked = Text(key.openEntry("Plugins", true).location());
            named = blocked;
            ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
            action = [&] { key.openEntry("Plugins", true).writeStrings(List({u"lip"})); };
            break;
        }

        const std::string message = RegistryErrorOf(action);
        EXPECT_NE(message.find(named), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        if (obstacle == Obstacle::DirectoryAtEntry) {
            EXPECT_TRUE(DirectoryEntries(blocked).empty());
            EXPECT_EQ(key.openEntry("Other", false).readStrings(), List({u"kept"}));
            // Only the two entries: no temporary file left behind.
            EXPECT_EQ(DirectoryEntries(Text(key.location())), (std::vector<std::string>{"Other", "Plugins"}));
        } else {
            EXPECT_EQ(ReadFileBytes(blocked), "not a directory");
        }
    }
}

TEST(RegistryPosixTest, FailedWriteRaisesAndLeavesTheOldValueWhole)
{
    TempDir dir;
    const Registry registry(Path(dir.file("registry")));
    const Tess::RegistryEntry entry = registry.openPrinter(u"Office MFP").openEntry("Plugins", true);
    entry.writeStrings(List({u"effect", u"lip"}));

    // A file size limit makes the write of the new value fail part way, even
    // for root. Nothing else is written while the limit holds.
    std::string message;
    {
        const ScopedFileSizeLimit limit(256);
        ASSERT_TRUE(limit.applied());
        message = RegistryErrorOf([&] { entry.writeStrings(List({std::u16string(4096, u'x')})); });
    }

    EXPECT_NE(message.find(Text(entry.location())), std::string::npos) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_EQ(entry.readStrings(), List({u"effect", u"lip"}));
    EXPECT_EQ(DirectoryEntries(Text(Path(entry.location()).parent())), std::vector<std::string>{"Plugins"});
}

TEST(RegistryPosixTest, DefaultRootFollowsTheEnvironment)
{
    const struct {
        std::optional<std::string> registryDir, configHome, home;
        const char* root;
    } cases[] = {
        {"/srv/lim-registry", "/cfg", "/home/u", "/srv/lim-registry"},
        {"", "/cfg", "/home/u", "/cfg/latentimagemark/registry"},
        {std::nullopt, "relative/cfg", "/home/u", "/home/u/.config/latentimagemark/registry"},
        {std::nullopt, "", "/home/u", "/home/u/.config/latentimagemark/registry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const ScopedEnv registryDir("LIM_REGISTRY_DIR", c.registryDir);
        const ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Text(Registry::defaultRoot()), c.root);
    }

    // With none of them set, the home directory comes from the user database.
    const ScopedEnv registryDir("LIM_REGISTRY_DIR", std::nullopt);
    const ScopedEnv configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv home("HOME", std::nullopt);
    const std::string root(Text(Registry::defaultRoot()));
    const std::string suffix = "/.config/latentimagemark/registry";
    ASSERT_GT(root.size(), suffix.size());
    EXPECT_EQ(root.front(), '/');
    EXPECT_EQ(root.substr(root.size() - suffix.size()), suffix);
}
