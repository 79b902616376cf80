// libFuzzer target for the bus value WireCore::json: the input is read as
// JSON text (parse, and parseNative with fromNative under a lower depth
// limit), as narrow text and as UTF-16 units (its bytes in pairs).
//
// Checked beyond the sanitizers: a parsed value survives its own stringify,
// one-line and indented; member access and iteration agree with each other;
// text conversions always give well-formed UTF-8 and keep well-formed text
// as it was; set refuses exactly the values that would nest too deep.
//
//   run:    bash scripts/fuzz.sh wire_json_fuzz [SECONDS]
//   replay: BUILD/bin/wire_json_fuzz FILE...

#include "platform/bus/WireException.h"
#include "platform/bus/WireJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using WireCore::json;
using WireCore::Kind;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

bool isUtf8(const std::string& text)
{
    try {
        (void)nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

bool holdsLoneSurrogate(std::u16string_view units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// Nesting depth in objects, as WireCore::kMaxDepth counts it.
std::size_t depthOf(const json& value)
{
    std::size_t deepest = 0;
    for (const auto& [key, member] : value)
        deepest = std::max(deepest, depthOf(member));
    return value.isObject() ? deepest + 1 : 0;
}

void checkValue(const json& value, unsigned indent)
{
    const std::string line = value.stringify();
    check(line.find('\n') == std::string::npos, "one-line stringify has no line break");
    check(json::parse(line) == value, "parse(stringify(v)) == v");
    check(json::parse(value.stringify(true, static_cast<int>(indent % 5), static_cast<int>(indent / 5 % 4))) == value,
          "indented stringify reads back");

    check(isUtf8(value.toString()), "toString is UTF-8");
    check(json(value.toWString()).toString() == value.toString(), "toWString keeps the text");

    std::size_t members = 0;
    for (const auto& [key, member] : value) {
        ++members;
        check(value.has(key), "has each iterated key");
        check(value[key] == member, "operator[] gives the iterated member");
    }
    check(members == value.size(), "size counts the members");
    check(value.isObject() || value.size() == 0, "only objects have members");

    json copy = value;
    check(copy == value, "copy equals");
    if (value.isObject() || value.isNull()) {
        try {
            copy.set("\x01" "added", value);
            check(copy["\x01" "added"] == value, "set then read");
        } catch (const WireException&) {
            check(depthOf(value) == WireCore::kMaxDepth, "set refuses only a value at the limit");
        }
    } else {
        bool refused = false;
        try {
            copy.set("k", json(1));
        } catch (const WireException&) {
            refused = true;
        }
        check(refused, "set on a non-object throws");
    }
    const json moved = std::move(copy);
    check(moved.isObject() || value.kind() == moved.kind(), "moved keeps the kind");
}

// Nests the value in objects until set refuses: that is exactly where the
// result would pass kMaxDepth.
void checkDepthLimit(json value)
{
    std::size_t depth = depthOf(value);
    check(depth <= WireCore::kMaxDepth, "a value is never deeper than the limit");
    for (;;) {
        json outer(Kind::object);
        try {
            outer.set("a", std::move(value));
        } catch (const WireException&) {
            check(depth == WireCore::kMaxDepth, "set refuses only past the limit");
            return;
        }
        ++depth;
        check(depth <= WireCore::kMaxDepth, "set keeps within the limit");
        value = std::move(outer);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const unsigned selector = size > 0 ? data[0] : 0;

    // JSON text.
    try {
        const json value = json::parse(text);
        checkValue(value, selector);
        // Nesting up to the limit costs a walk per level: only for text
        // ending in a space.
        if (size > 1 && data[size - 1] == ' ')
            checkDepthLimit(value);
    } catch (const WireException&) {
    }
    const std::size_t lowLimit = selector % 8;
    try {
        const nlohmann::json native = WireCore::parseNative(text, lowLimit);
        try {
            checkValue(json::fromNative(native), selector);
        } catch (const WireException&) {
        }
    } catch (const WireException&) {
    }

    // Narrow text: malformed UTF-8 becomes U+FFFD, well-formed text stays.
    const json narrow{std::string(text)};
    check(narrow.kind() == Kind::string, "narrow text is a string");
    const std::string back = json(narrow.toWString()).toString();
    check(isUtf8(back), "narrow text converts to UTF-8");
    if (isUtf8(std::string(text)))
        check(back == text, "well-formed narrow text stays");

    // UTF-16 units: unpaired surrogates become U+FFFD, the rest stays.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const json wide(units);
    check(isUtf8(wide.toString()), "UTF-16 converts to UTF-8");
    if (!holdsLoneSurrogate(units))
        check(wide.toWString() == units, "well-formed UTF-16 stays");
    check(json(units.c_str()).toString() == json(std::u16string_view(units.c_str())).toString(),
          "zero-terminated UTF-16 stops at the first zero");
    return 0;
}
