#pragma once

// Running the programs of the Windows trees under Wine from the tests of this
// tree: each tree's own loader and prefix (the prefix its own test run makes).
#include "support/RunProgram.h"

#include <map>
#include <string>
#include <vector>

// The folders holding the Windows trees' modules, ending in '/'.
extern const std::string kWin64;
extern const std::string kWin32;

// Runs a program of the 64-bit (32-bit) Windows tree, `inputFile` (when not
// empty) its standard input; carriage returns of its text-mode output are
// dropped.
ProgramResult RunWindows64(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {},
                           const std::string& inputFile = "");
ProgramResult RunWindows32(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {},
                           const std::string& inputFile = "");

// A path of this machine as a Windows program is given it: Wine shows the
// root as drive Z:, so "/tmp/a b/p.lim" is "Z:\tmp\a b\p.lim".
std::string WindowsPath(const std::string& linuxPath);

// The Wine prefix of the 64-bit (32-bit) Windows tree: its drive_c holds
// what the programs write to C:.
std::string WinePrefix64();
std::string WinePrefix32();

// Whether the 32-bit Windows tree has been built.
bool Windows32TreeBuilt();
