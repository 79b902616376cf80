/*
 * Saves shell links with saveShellLink and reads them back through the shell's own link object, so
 * the writer is checked against an independent reader. The saving tests hold a ComApartment for
 * their whole length, because saving needs COM on the calling thread; the last test saves from a
 * thread without it. Folder listings show that neither a failed nor a finished save leaves extra
 * files.
 */
#include "platform/shell/ShellLink.h"
#include "platform/bus/ComApartment.h"

#include "platform/text/TextConversion.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <windows.h>
#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace {

using Tess::Platform::ShellLink;

// A link file as the shell's link object reads it back.
struct LoadedLink {
    std::u16string path;
    std::u16string description;
    std::u16string arguments;
    std::u16string workingDirectory;
    std::u16string iconLocation;
    // Starts at -1, as showCommand does, so a getter that stores nothing cannot pass for the
    // expected 0 or SW_SHOWNORMAL.
    int iconIndex = -1;
    int showCommand = -1;
};

std::u16string fromBuffer(const wchar_t* buffer)
{
    // Copies up to the first null, so the caller can reuse its buffer; the cast relies on wchar_t
    // being 16 bits wide on Windows.
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

bool loadLink(const std::string& file, LoadedLink& out)
{
    // On a thread that already has a matching apartment this only raises a count, which
    // CoUninitialize lowers again, so the caller's apartment outlives the call.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    bool loaded = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        const Tess::WString wide = Tess::toWide(file);
        wchar_t buffer[1024] = {};
        if (SUCCEEDED(persist->Load(reinterpret_cast<const wchar_t*>(wide.c_str()), STGM_READ))) {
            // SLGP_RAWPATH asks for the path as stored, with environment variables left
            // unexpanded.
            link->GetPath(buffer, 1024, nullptr, SLGP_RAWPATH);
            out.path = fromBuffer(buffer);
            link->GetDescription(buffer, 1024);
            out.description = fromBuffer(buffer);
            link->GetArguments(buffer, 1024);
            out.arguments = fromBuffer(buffer);
            link->GetWorkingDirectory(buffer, 1024);
            out.workingDirectory = fromBuffer(buffer);
            link->GetIconLocation(buffer, 1024, &out.iconIndex);
            out.iconLocation = fromBuffer(buffer);
            link->GetShowCmd(&out.showCommand);
            loaded = true;
        }
    }
    // Both pointers are released before CoUninitialize, as COM requires; either is still null if
    // its step above failed.
    if (persist != nullptr)
        persist->Release();
    if (link != nullptr)
        link->Release();
    CoUninitialize();
    return loaded;
}

// Sets neither an icon index nor a show command, so the 0 and SW_SHOWNORMAL expected later are
// what a link gets without them.
ShellLink toolLink()
{
    ShellLink link;
    link.targetPath = u"C:\\Program Files\\Tool\\tool.exe";
    link.description = u"The tool \u00e9";
    link.arguments = u"--quiet \"a b\"";
    link.workingDirectory = u"C:\\Work";
    link.iconLocation = u"C:\\Program Files\\Tool\\tool.ico";
    return link;
}

TEST(ShellLinkWin32, TheShellsLinkObjectWritesEveryField)
{
    const ComApartment apartment;
    TempDir dir;
    const std::string file = dir.file("tool \xC3\xA9.lnk");
    ASSERT_TRUE(Tess::Platform::saveShellLink(toolLink(), file.c_str()));
    LoadedLink loaded;
    ASSERT_TRUE(loadLink(file, loaded));
    EXPECT_EQ(loaded.path, u"C:\\Program Files\\Tool\\tool.exe");
    EXPECT_EQ(loaded.description, u"The tool \u00e9");
    EXPECT_EQ(loaded.arguments, u"--quiet \"a b\"");
    EXPECT_EQ(loaded.workingDirectory, u"C:\\Work");
    EXPECT_EQ(loaded.iconLocation, u"C:\\Program Files\\Tool\\tool.ico");
    EXPECT_EQ(loaded.iconIndex, 0);
    EXPECT_EQ(loaded.showCommand, SW_SHOWNORMAL);
    // Only the link: no temporary file is left beside it.
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"tool \xC3\xA9.lnk"});
}

TEST(ShellLinkWin32, AnExistingLinkIsReplacedWhole)
{
    const ComApartment apartment;
    TempDir dir;
    const std::string file = dir.file("tool.lnk");
    ASSERT_TRUE(Tess::Platform::saveShellLink(toolLink(), file.c_str()));
    // Only the target is set: a description or arguments left over from the first link would show
    // that the old file was merged, not replaced.
    ShellLink other;
    other.targetPath = u"D:\\other.exe";
    ASSERT_TRUE(Tess::Platform::saveShellLink(other, file.c_str()));
    LoadedLink loaded;
    ASSERT_TRUE(loadLink(file, loaded));
    EXPECT_EQ(loaded.path, u"D:\\other.exe");
    EXPECT_EQ(loaded.description, u"");
    EXPECT_EQ(loaded.arguments, u"");
    EXPECT_EQ(DirectoryEntries(dir.path()).size(), 1u);
}

TEST(ShellLinkWin32, WhatCannotBeWrittenLeavesNothing)
{
    const ComApartment apartment;
    TempDir dir;
    EXPECT_FALSE(Tess::Platform::saveShellLink(toolLink(), dir.file("no-such-folder/tool.lnk").c_str()));
    ShellLink tooLong = toolLink();
    // 0x10000 is 65536 characters, one more than a 16-bit count can express.
    tooLong.description.assign(0x10000, u'x');
    EXPECT_FALSE(Tess::Platform::saveShellLink(tooLong, dir.file("long.lnk").c_str()));
    EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
}

// The link object needs the component object model on the calling thread,
// which its host sets up: on a thread without it nothing is written.
TEST(ShellLinkWin32, WithoutTheComponentObjectModelNothingIsWritten)
{
    TempDir dir;
    // Starts as true, so only the call's own result can turn it false.
    bool saved = true;
    std::thread([&] { saved = Tess::Platform::saveShellLink(toolLink(), dir.file("tool.lnk").c_str()); }).join();
    EXPECT_FALSE(saved);
    EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
}

} // namespace
