#pragma once

#include "tools/limstamp/StampSettings.h"

#include <stdexcept>
#include <string>
#include <vector>

// A command line that cannot be carried out as written; what() is one line.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// `limstamp [OPTIONS] IN.pdf OUT.pdf` ("-" for standard input or output).
struct StampRequest {
    StampSettings settings;
    std::string input;
    std::string output;
};

extern const char kStampUsage[];

// Parses the arguments after the program name: --model N (0 to 15), --dark,
// --light, --overlay, --tracking TEXT, --serial TEXT, --extra TEXT, --user NAME,
// --patterns FILE (each also as --option=VALUE), "--" ending the options,
// then exactly two paths. Throws UsageError naming the bad argument.
StampRequest ParseStampCommand(const std::vector<std::string>& arguments);
