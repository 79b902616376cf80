// libFuzzer target for the assistant's switches (ParseSwitches).
//
// The input is an argument vector: its arguments separated by NUL bytes, as
// the kernel hands them to a program (so every possible argv can be written).
// Checked beyond the sanitizers: a failed parse says why; a successful one
// leaves no message, and each text switch holds the value of its last
// non-empty occurrence.

#include "assistant/AssistantCommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> SplitArguments(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    return arguments;
}

// The value the last non-empty occurrence of `marker` gives, or `fallback`.
std::string_view LastText(const std::vector<std::string>& arguments, std::string_view marker, std::string_view fallback)
{
    std::string_view value = fallback;
    for (const std::string& argument : arguments) {
        if (argument.size() > marker.size() && std::string_view(argument).substr(0, marker.size()) == marker)
            value = std::string_view(argument).substr(marker.size());
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> arguments = SplitArguments(data, size);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    AssistantValues values;
    Tess::String error;
    const bool parsed = ParseSwitches(static_cast<int>(argv.size()), argv.data(), values, error);
    if (parsed != error.empty())
        std::abort();
    if (!parsed)
        return 0;

    const AssistantValues defaults;
    const struct {
        const char* marker;
        const Tess::String& value;
        const Tess::String& fallback;
    } texts[] = {
        {"/s=", values.trackingText, defaults.trackingText},
        {"/p=", values.outputPath, defaults.outputPath},
        {"/n=", values.serialNumber, defaults.serialNumber},
        {"/j=", values.extraText, defaults.extraText},
    };
    for (const auto& text : texts) {
        if (std::string_view(text.value) != LastText(arguments, text.marker, text.fallback))
            std::abort();
    }
    return 0;
}
