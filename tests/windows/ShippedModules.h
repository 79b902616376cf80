#pragma once

// The modules of our own that each Windows tree ships, the files of its
// installed folder bin/ (cmake --install) beside the chrome package and the
// licence notices: the plug-in, the assistant and the installer bridge, the
// framework libraries they run on, the companion stand-ins limhost loads, the
// host itself and the bus driver.
#include <string>
#include <vector>

inline const std::vector<std::string> kShippedModules64 = {
    "buscore64.dll",       "devlink64.dll", "drvframe64.dll", "elipassist64.exe", "limcompanions64.dll",
    "limhost.exe",         "limpack64.dll", "wirebus.exe",    "wixbridge64.dll",
};
inline const std::vector<std::string> kShippedModules32 = {
    "buscore32.dll",       "devlink32.dll", "drvframe32.dll", "elipassist32.exe", "limcompanions32.dll",
    "limhost.exe",         "limpack32.dll", "wirebus32.exe",  "wixbridge32.dll",
};

// The MinGW run-time DLLs the 32-bit modules share (the 64-bit ones carry
// theirs linked in).
inline const std::vector<std::string> kRuntimeDlls32 = {"libgcc_s_dw2-1.dll", "libwinpthread-1.dll"};
