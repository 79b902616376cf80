#pragma once

#include <string>

// A file of the build tree (a path as the build names it, "/work/.../bin/x")
// in the form the system's own programs are given paths: unchanged here; on
// Windows absolute with a drive letter and '\' ("Z:\work\...\bin\x", Wine
// showing this machine's root as a drive).
std::string SystemPath(const std::string& buildPath);
