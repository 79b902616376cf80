/*
 * Converts a value between its stored kind and text; wide text is narrowed on construction, so the
 * variant holds just narrow text or an integer.
 */
#include "platform/settings/Value.h"

#include "platform/text/TextConversion.h"

#include <string>

namespace Tess {

Value::Value(std::u16string_view wide) : data_(Tess::toNarrow(wide)) {}

String Value::toNarrow() const
{
    if (const auto* text = std::get_if<String>(&data_))
        return *text;
    const std::string digits = std::to_string(std::get<std::int32_t>(data_));
    return String(digits.begin(), digits.end());
}

WString Value::toWide() const
{
    // Going through toNarrow gives integers and text one shared path.
    return Tess::toWide(toNarrow());
}

std::int32_t Value::toInteger() const
{
    const auto* number = std::get_if<std::int32_t>(&data_);
    return number ? *number : 0;
}

} // namespace Tess
