#pragma once

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <string>
#include <sys/stat.h>

// A chrome package "fuzz" in a temporary chrome root (LIM_CHROME_DIR points
// at it while the object lives): fuzz targets write the document under test
// into it and load it by its chrome location.
class ChromePackage {
public:
    ChromePackage() : root_("LIM_CHROME_DIR", directory_.path())
    {
        ::mkdir(directory_.file("fuzz").c_str(), 0755);
        ::mkdir(directory_.file("fuzz/content").c_str(), 0755);
    }

    // Writes a file of the package's content part; gives its chrome location.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        WriteFileBytes(directory_.file("fuzz/content/" + name), bytes);
        return location(name);
    }

    static std::string location(const std::string& name) { return "chrome://fuzz/content/" + name; }

private:
    TempDir directory_;
    ScopedEnv root_;
};
