#pragma once

#include <string>

// A file of the build tree, as the build names it ("/home/me/src/build-win64/bin/x"),
// in the form the system's own programs are given paths: unchanged here; on
// Windows absolute with a drive letter and '\' ("Z:\home\me\src\build-win64\bin\x",
// Wine showing this machine's root as a drive).
std::string SystemPath(const std::string& buildPath);
