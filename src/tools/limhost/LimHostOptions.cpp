/*
 * Turns the command line into a LimHostOptions or a single error text. One pass over argv stores
 * option values and collects the remaining words; the checks after it settle the command, its
 * argument count and the options tied to certain commands. Since those checks run last, options
 * may stand before or after the command. The first problem found ends the parse, and the caller
 * gets no partly filled options.
 */
#include "tools/limhost/LimHostOptions.h"

#include "platform/text/TextConversion.h"

#include <string_view>

const char kLimHostUsage[] =
    "usage: limhost [--plugins NAMES] [--loaded NAMES] [--printer NAME] [--registry DIR] [--user-path DIR] "
    "[--device FILE] [--config KEY=VALUE]... [--set KEY=VALUE]... onload | to-ticket | from-ticket FILE | ensure-patterns | ui [SCRIPT] | gui [--script FILE] [--shots DIR]";

std::vector<std::string> SplitNameList(const std::string& text)
{
    std::vector<std::string> names;
    if (text.empty())
        return names;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma, comma is npos and the length is huge, which substr cuts to the
        // rest of the text. A trailing comma therefore yields a last empty name: "a," gives {"a",
        // ""}.
        names.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

std::optional<LimHostOptions> ParseLimHostOptions(int argc, const char* const* argv, std::string& error)
{
    LimHostOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool takesValue = arg == "--plugins" || arg == "--loaded" || arg == "--printer" ||
                                arg == "--registry" || arg == "--user-path" || arg == "--device" || arg == "--set" || arg == "--config" ||
                                arg == "--script" || arg == "--shots";
        if (!takesValue) {
            // Only words longer than "--" that begin with it count as options. A lone "-" stays
            // positional, so "ui -" can name standard input as its script.
            if (arg.size() > 2 && arg.substr(0, 2) == "--") {
                error = "unknown option " + std::string(arg);
                return std::nullopt;
            }
            positional.emplace_back(arg);
            continue;
        }
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        // The next word is taken whatever it looks like: "--printer --set" names a printer
        // "--set". Advancing i keeps the value from being read again as an option. A repeated
        // option keeps its last value, except --set and --config, which collect theirs.
        const std::string value = argv[++i];
        if (arg == "--plugins")
            options.plugins = SplitNameList(value);
        else if (arg == "--loaded")
            options.loaded = SplitNameList(value);
        else if (arg == "--printer") {
            // The printer's name keys its registry entry: bytes that are not
            // UTF-8 would all become U+FFFD, and two printers share one entry.
            if (std::string_view(Tess::toNarrow(Tess::toWide(value))) != value) {
                error = "--printer NAME must be UTF-8 text";
                return std::nullopt;
            }
            options.printer = value;
        }
        else if (arg == "--registry")
            options.registry = value;
        else if (arg == "--user-path") {
            // An empty folder would be the working folder: never what was meant.
            if (value.empty()) {
                error = "--user-path needs a folder, not an empty value";
                return std::nullopt;
            }
            options.userPath = value;
        }
        else if (arg == "--device")
            options.device = value;
        else if (arg == "--script")
            options.script = value;
        else if (arg == "--shots")
            options.shots = value;
        else {
            // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". "a=" is a
            // valid empty value, but "=b" has no key and is refused.
            const std::size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = std::string(arg) + " needs KEY=VALUE, not \"" + value + "\"";
                return std::nullopt;
            }
            auto& pairs = arg == "--set" ? options.settings : options.config;
            pairs.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        }
    }
    if (positional.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    options.command = positional[0];
    const bool needsArgument = options.command == "from-ticket";
    const bool mayTakeArgument = options.command == "ui";
    const bool known = needsArgument || mayTakeArgument || options.command == "onload" || options.command == "gui" ||
                       options.command == "to-ticket" || options.command == "ensure-patterns";
    if (!known) {
        error = "unknown command " + options.command;
        return std::nullopt;
    }
    // The count includes the command itself: from-ticket needs exactly 2 words, ui takes 1 or 2,
    // and the others exactly 1.
    const bool argumentCountFits = needsArgument ? positional.size() == 2
                                   : mayTakeArgument ? positional.size() <= 2
                                                     : positional.size() == 1;
    if (!argumentCountFits) {
        error = needsArgument ? "from-ticket needs one ticket file"
                : mayTakeArgument ? "ui takes at most one script file"
                                  : options.command + " takes no argument";
        return std::nullopt;
    }
    if (positional.size() == 2)
        options.argument = positional[1];
    // When both are given to another command, the message names --script only.
    if ((options.script || options.shots) && options.command != "gui") {
        error = std::string(options.script ? "--script" : "--shots") + " belongs to the gui command";
        return std::nullopt;
    }
    if (options.shots && !options.script) {
        error = "--shots needs --script: the pictures are taken after each line";
        return std::nullopt;
    }
    if (options.command == "ensure-patterns" && !options.userPath) {
        error = "ensure-patterns needs --user-path";
        return std::nullopt;
    }
    return options;
}
