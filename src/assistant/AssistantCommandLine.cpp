/*
 * Turns command-line switches into the assistant's generation values. A table ties each marker to
 * a value kind and a pointer to the member it sets, and a loop over the arguments uses the first
 * matching row to store text or parse a number. Parsing stops at the first bad value, and what
 * earlier switches stored stays in place.
 */
#include "assistant/AssistantCommandLine.h"

#include "platform/text/StreamInt.h"
#include "platform/text/TextConversion.h"

#include <string>

#include <string_view>

namespace {

enum class Kind { Number, Text };

struct Switch {
    std::string_view marker;
    Kind kind;
    // The kind says which of these two member pointers is followed, so that one must be non-null.
    std::int32_t AssistantValues::*number;
    Tess::String AssistantValues::*text;
};

// Marker, value kind, and the member it sets.
const Switch kSwitches[] = {
    {"/m=", Kind::Number, &AssistantValues::modelIndex, nullptr},
    {"/d=", Kind::Number, &AssistantValues::darkPattern, nullptr},
    {"/s=", Kind::Text, nullptr, &AssistantValues::trackingText},
    {"/p=", Kind::Text, nullptr, &AssistantValues::outputPath},
    {"/n=", Kind::Text, nullptr, &AssistantValues::serialNumber},
    {"/j=", Kind::Text, nullptr, &AssistantValues::extraText},
    {"/w=", Kind::Number, &AssistantValues::pageWidth, nullptr},
    {"/h=", Kind::Number, &AssistantValues::pageHeight, nullptr},
    {"/o=", Kind::Number, &AssistantValues::landscape, nullptr},
};

} // namespace

bool ParseSwitches(int count, const char* const* arguments, AssistantValues& values, Tess::String& error)
{
    for (int i = 0; i < count; ++i) {
        const std::string_view argument(arguments[i]);
        for (const Switch& s : kSwitches) {
            // An argument shorter than the marker gives a shorter prefix and simply does not
            // match.
            if (argument.substr(0, s.marker.size()) != s.marker)
                continue;
            const std::string_view value = argument.substr(s.marker.size());
            // An empty value keeps what is already there: after /m=3, a bare /m= leaves modelIndex
            // at 3.
            if (value.empty())
                break;
            if (s.kind == Kind::Text) {
                if (s.text == &AssistantValues::outputPath && !Tess::isWellFormedUtf8(value)) {
                    // Converting it would replace the bad bytes and name another file.
                    error = "switch /p= is not UTF-8 text (bad byte at offset ";
                    error += std::to_string(Tess::wellFormedUtf8Length(value));
                    error += "); the pattern file is written only under the name given";
                    return false;
                }
                values.*s.text = Tess::String(value);
            } else if (!Tess::readStreamInt(value, values.*s.number)) {
                error = "switch ";
                error.append(s.marker.data(), s.marker.size());
                error += " needs a 32-bit integer, got \"";
                error.append(value.data(), value.size());
                error += "\"";
                return false;
            }
            // The markers are distinct and equally long, so no later row could match this
            // argument.
            break;
        }
    }
    return true;
}
