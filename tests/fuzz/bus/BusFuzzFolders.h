#pragma once

// The folders the shell-folder lookups find while a bus fuzz target runs:
// the desktop and the all-users programs folder in a temporary directory,
// with the home and configuration folders there too, so that no link is
// written anywhere else. Made once per process.

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

class BusFuzzFolders {
public:
    static BusFuzzFolders& instance()
    {
        static BusFuzzFolders folders;
        return folders;
    }

    std::string desktop() const { return root_.file("desktop"); }
    std::string programs() const { return root_.file("programs"); }
    const std::string& root() const { return root_.path(); }

    // Removes what the last input wrote into the two link folders.
    void empty() const
    {
        for (const std::string& folder : {desktop(), programs()}) {
            for (const std::string& name : DirectoryEntries(folder))
                std::remove((folder + "/" + name).c_str());
        }
    }

private:
    BusFuzzFolders()
        : desktopVar_("XDG_DESKTOP_DIR", root_.file("desktop")),
          programsVar_("LIM_COMMON_PROGRAMS_DIR", root_.file("programs")),
          homeVar_("HOME", root_.file("home")),
          configVar_("XDG_CONFIG_HOME", root_.file("home/.config"))
    {
        for (const char* folder : {"desktop", "programs", "home"}) {
            if (mkdir(root_.file(folder).c_str(), 0755) != 0)
                std::abort();
        }
    }

    TempDir root_;
    ScopedEnv desktopVar_;
    ScopedEnv programsVar_;
    ScopedEnv homeVar_;
    ScopedEnv configVar_;
};
