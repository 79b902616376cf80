#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The command line of limhost:
//   limhost [--plugins NAMES] [--loaded NAMES] [--printer NAME] [--registry DIR] [--user-path DIR]
//           [--device FILE] [--config KEY=VALUE]... [--set KEY=VALUE]... COMMAND [ARG]
//   limhost [the same options] gui [--script FILE] [--shots DIR]
struct LimHostOptions {
    std::vector<std::string> plugins{"effect", "lip", "latentimagemarkpack"};  // configured names, in order
    std::optional<std::vector<std::string>> loaded;  // loaded plug-ins; default: every configured name but ";"
    std::string printer = "Printer";
    std::optional<std::string> registry;   // registry root; default LIM_REGISTRY_DIR or the user's
    std::optional<std::string> userPath;   // "tessellar.user.path"
    std::optional<std::string> device;     // device description file
    std::vector<std::pair<std::string, std::string>> settings;  // job settings, in order
    std::vector<std::pair<std::string, std::string>> config;    // the plug-in configuration ("helpfile", "helpid")
    std::string command;                   // onload, to-ticket, from-ticket, ensure-patterns, ui, gui
    std::string argument;                  // the ticket file of from-ticket, the script of ui
    std::optional<std::string> script;     // gui --script: the script ("-": standard input)
    std::optional<std::string> shots;      // gui --shots: the directory of the window pictures
};

// The usage line printed with exit code 2.
extern const char kLimHostUsage[];

// Parses argv[1...]. Returns the options, or an error text naming what is wrong.
std::optional<LimHostOptions> ParseLimHostOptions(int argc, const char* const* argv, std::string& error);

// "a,b,,c" → {"a", "b", "", "c"}; the empty text → {}.
std::vector<std::string> SplitNameList(const std::string& text);
