/*
 * Turns the command line into a StampRequest in one pass over the arguments. Flags are set
 * directly; options with a value are looked up in a table of setters that write into the settings,
 * and whatever is not an option is collected as a path. The two paths are counted and assigned
 * after the loop, so options may stand before, between or after them.
 */
#include "tools/limstamp/StampCommand.h"

#include <functional>
#include <map>

const char kStampUsage[] =
    "usage: limstamp [--model N] [--dark | --light] [--overlay] [--tracking TEXT] [--serial TEXT]\n"
    "                [--extra TEXT] [--user NAME] [--patterns FILE] IN.pdf OUT.pdf\n"
    "                (\"-\": standard input/output)\n"
    "       limstamp JOB-ID USER TITLE COPIES OPTIONS [FILE]            (as a print filter)\n";

namespace {

using ValueSetter = std::function<void(StampSettings&, const std::string&)>;

// Built on first use; a new option with a value needs an entry here and a mention in kStampUsage.
const std::map<std::string, ValueSetter>& ValueOptions()
{
    static const std::map<std::string, ValueSetter> options = {
        {"--model",
         [](StampSettings& settings, const std::string& value) {
             if (!ParseModelIndex(value, settings.modelIndex))
                 throw UsageError("--model takes a model index 0 to 15, not \"" + value + "\"");
         }},
        {"--tracking", [](StampSettings& settings, const std::string& value) { settings.trackingText = value; }},
        {"--serial", [](StampSettings& settings, const std::string& value) { settings.serialNumber = value; }},
        {"--extra", [](StampSettings& settings, const std::string& value) { settings.extraText = value; }},
        {"--user", [](StampSettings& settings, const std::string& value) { settings.userName = value; }},
        {"--patterns",
         [](StampSettings& settings, const std::string& value) {
             if (value.empty())
                 throw UsageError("--patterns takes a file name");
             settings.patternList = value;
         }},
    };
    return options;
}

} // namespace

StampRequest ParseStampCommand(const std::vector<std::string>& arguments)
{
    StampRequest request;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is a path, and so is anything else that does not begin with two dashes, such
        // as "-x".
        if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
            paths.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--dark" || argument == "--light") {
            // The last of --dark and --light wins.
            request.settings.dark = argument == "--dark";
        } else if (argument == "--overlay") {
            request.settings.overlay = true;
        } else {
            // Only the first equals sign splits: --serial=a=b gives the value a=b. Without one,
            // substr takes the whole argument as the name.
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            const auto option = ValueOptions().find(name);
            if (option == ValueOptions().end())
                throw UsageError("unknown option " + name);
            if (equals != std::string::npos) {
                option->second(request.settings, argument.substr(equals + 1));
            } else {
                if (i + 1 == arguments.size())
                    throw UsageError(name + " needs a value");
                // The next argument is the value whatever it looks like, so "--serial --dark" sets
                // the serial number to --dark; stepping i keeps it from being read again as an
                // option.
                option->second(request.settings, arguments[++i]);
            }
        }
    }
    if (paths.size() != 2)
        throw UsageError("expected an input and an output document, got " + std::to_string(paths.size()) +
                         (paths.size() == 1 ? " path" : " paths"));
    request.input = paths[0];
    request.output = paths[1];
    return request;
}
