/*
 * Makes bus values from text and from nlohmann values, and turns them back into text. Parsed text
 * passes through two steps: parseNative bounds the nesting while it reads, then fromNative copies
 * the tree through toBusValue, which refuses kinds the bus does not carry. A value grown member by
 * member gets its depth check in set instead. Strings are held as UTF-8, and UTF-16 is converted
 * on the way in and out.
 */
#include "platform/bus/WireJson.h"

#include "platform/bus/WireException.h"
#include "platform/text/CodePoint.h"

#include <algorithm>
#include <limits>
#include <string>

namespace WireCore {

namespace {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view wide) {
    std::string out;
    // A lower bound: one UTF-16 unit gives at least one byte, and a surrogate pair (two units)
    // gives four.
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size();) {
        const Tess::Utf16Character character = Tess::decodeUtf16(wide, i);
        Tess::appendUtf8(out, Tess::isSurrogate(character.code) ? Tess::kReplacementCharacter : character.code);
        i += character.units;
    }
    return out;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD, one per bad byte.
std::u16string utf8ToUtf16(std::string_view narrow) {
    std::u16string out;
    // Enough for the whole result, as UTF-8 never takes fewer bytes than UTF-16 takes units: four
    // bytes give two units, and a bad byte gives one.
    out.reserve(narrow.size());
    for (std::size_t i = 0; i < narrow.size();) {
        const Tess::Utf8Character character = Tess::decodeUtf8(narrow, i);
        // Length 0 marks a malformed sequence. Stepping over a single byte keeps the loop moving
        // and lets decoding resume at the very next byte.
        if (character.length == 0) {
            out += static_cast<char16_t>(Tess::kReplacementCharacter);
            ++i;
            continue;
        }
        Tess::appendUtf16(out, character.code);
        i += character.length;
    }
    return out;
}

// How a value's kind is named in messages (which never repeat the value).
std::string kindName(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::array:
        return "an array";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "an integer";
    case nlohmann::json::value_t::number_float:
        return "a fraction";
    case nlohmann::json::value_t::binary:
        return "binary data";
    case nlohmann::json::value_t::discarded:
        break;
    }
    return "a discarded value";
}

std::string tooDeepMessage() {
    return "a value nested deeper than " + std::to_string(kMaxDepth) + " levels is not a bus value";
}

// Checks that a parsed value holds only bus kinds, turning unsigned integers
// into signed ones. `depth` is the number of objects around the value.
nlohmann::json toBusValue(const nlohmann::json& value, std::size_t depth) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::string:
    case nlohmann::json::value_t::boolean:
    case nlohmann::json::value_t::number_integer:
        return value;
    // nlohmann's parser stores non-negative integers as unsigned, so even a plain 5 arrives here.
    // 9223372036854775807 is the largest accepted; one more would turn negative in the cast, so it
    // is refused first.
    case nlohmann::json::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw WireException("integer " + std::to_string(number) + " does not fit in 64 bits");
        }
        return static_cast<std::int64_t>(number);
    }
    case nlohmann::json::value_t::object: {
        // Counts this object itself: with a limit of 512, an object inside 511 others passes and
        // one inside 512 throws. Checking before the members are visited also bounds the
        // recursion.
        if (depth + 1 > kMaxDepth) {
            throw WireException(tooDeepMessage());
        }
        nlohmann::json result = nlohmann::json::object();
        for (const auto& item : value.items()) {
            result[item.key()] = toBusValue(item.value(), depth + 1);
        }
        return result;
    }
    // Arrays, fractions, binary and discarded values end here, and a single one anywhere in the
    // tree fails the whole conversion.
    default:
        throw WireException("bus values are null, objects, strings, booleans and integers, not " +
                            kindName(value));
    }
}

// Nesting depth of a bus value in objects (0 for any other kind).
std::size_t depthOf(const nlohmann::json& value) {
    if (!value.is_object()) {
        return 0;
    }
    // Traced on {"a": {}, "b": 1}: "a" gives 1 and "b" gives 0, so the deepest member is 1 and the
    // result 2. An empty object skips the loop and gives 1.
    std::size_t deepest = 0;
    for (const auto& member : value) {
        deepest = std::max(deepest, depthOf(member));
    }
    return deepest + 1;
}

// One shared object, so that begin() and end() of a value without members point into the same
// container. nlohmann iterators may be compared only within one container, and here they compare
// equal at once.
const nlohmann::json& emptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

} // namespace

nlohmann::json parseNative(std::string_view text, std::size_t maxDepth) {
    // The parser reports each object or array as it starts, with the number
    // of containers around it; a container beyond the limit stops the
    // parse before anything inside it is read.
    const nlohmann::json::parser_callback_t limitDepth = [maxDepth](int depth, nlohmann::json::parse_event_t event,
                                                                    nlohmann::json& /*parsed*/) {
        // depth is 0 for the outermost container, hence >=: with maxDepth 2, containers at depths
        // 0 and 1 pass and the third level throws. A maxDepth of 0 still admits a lone string,
        // number, boolean or null.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            static_cast<std::size_t>(depth) >= maxDepth) {
            throw WireException("JSON text nested deeper than " + std::to_string(maxDepth) + " levels");
        }
        // True keeps the element; false would silently drop it from the result.
        return true;
    };
    // Only nlohmann's own exceptions are translated. The WireException thrown by the callback is
    // not one of them, so it leaves with its message unchanged.
    try {
        return nlohmann::json::parse(text, limitDepth);
    } catch (const nlohmann::json::exception& e) {
        throw WireException(std::string("malformed JSON: ") + e.what());
    }
}

json::json(Kind kind) {
    switch (kind) {
    case Kind::null:
        break;
    case Kind::object:
        value_ = nlohmann::json::object();
        break;
    case Kind::string:
        value_ = "";
        break;
    case Kind::boolean:
        value_ = false;
        break;
    case Kind::integer:
        value_ = std::int64_t{0};
        break;
    }
}

// A null pointer leaves value_ null, which differs from "", a string of length 0. The test must
// come first, since std::string cannot be built from a null pointer.
json::json(const char* text) {
    if (text != nullptr) {
        value_ = std::string(text);
    }
}

json::json(const std::string& text) : value_(text) {}

json::json(std::string_view text) : value_(std::string(text)) {}

json::json(const char16_t* text) {
    if (text != nullptr) {
        value_ = utf16ToUtf8(text);
    }
}

json::json(std::u16string_view text) : value_(utf16ToUtf8(text)) {}

json::json(const std::u16string& text) : value_(utf16ToUtf8(text)) {}

json::json(bool value) : value_(value) {}

json json::parse(std::string_view text) {
    return fromNative(parseNative(text));
}

json json::fromNative(const nlohmann::json& value) {
    json result;
    result.value_ = toBusValue(value, 0);
    return result;
}

// is_number_integer() holds for signed and unsigned storage alike. Whatever matches no test is
// reported as null.
Kind json::kind() const {
    if (value_.is_object()) {
        return Kind::object;
    }
    if (value_.is_string()) {
        return Kind::string;
    }
    if (value_.is_boolean()) {
        return Kind::boolean;
    }
    if (value_.is_number_integer()) {
        return Kind::integer;
    }
    return Kind::null;
}

// Gives a copy, so changing the result leaves this value as it was; use set to store it back. The
// lookup goes through find because nlohmann's const operator[] requires the key to exist.
json json::operator[](const std::string& key) const {
    if (!value_.is_object()) {
        return json();
    }
    const auto found = value_.find(key);
    if (found == value_.end()) {
        return json();
    }
    json result;
    result.value_ = *found;
    return result;
}

// Taking value by copy lets an object be set as a member of itself. Both checks precede the write,
// so a refused call changes nothing.
void json::set(const std::string& key, json value) {
    if (!value_.is_null() && !value_.is_object()) {
        throw WireException("cannot set member \"" + key + "\" of " + kindName(value_) +
                            ", which is not an object");
    }
    // Only the new member needs measuring, as those already present passed this check or
    // toBusValue. A member 511 deep makes this object 512 deep and is accepted; one of 512 is
    // refused.
    if (depthOf(value.value_) + 1 > kMaxDepth) {
        throw WireException(tooDeepMessage());
    }
    value_[key] = std::move(value.value_);
}

// Tells a member that holds null from a missing one, which operator[] cannot.
bool json::has(const std::string& key) const {
    return value_.is_object() && value_.contains(key);
}

std::size_t json::size() const {
    return value_.is_object() ? value_.size() : 0;
}

std::string json::toString() const {
    switch (kind()) {
    case Kind::null:
        return std::string();
    case Kind::string:
        // The bare characters, without the quotes and escapes that stringify would add.
        return value_.get<std::string>();
    case Kind::boolean:
        return value_.get<bool>() ? "true" : "false";
    case Kind::integer:
        return std::to_string(value_.get<std::int64_t>());
    case Kind::object:
        break;
    }
    return stringify();
}

std::u16string json::toWString() const {
    return utf8ToUtf16(toString());
}

std::string json::stringify(bool pretty, int indentWidth, int baseIndent) const {
    if (!pretty) {
        // String constructors take narrow bytes unchecked, so a value may hold invalid UTF-8. The
        // replace handler writes U+FFFD for it, where the default handler would throw.
        return value_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // A negative width would make dump choose the single-line form, so it is raised to 0, which
    // still puts each member on its own line.
    std::string text =
        value_.dump(indentWidth < 0 ? 0 : indentWidth, ' ', false, nlohmann::json::error_handler_t::replace);
    if (baseIndent <= 0) {
        return text;
    }
    const std::string pad(static_cast<std::size_t>(baseIndent), ' ');
    std::string out;
    out.reserve(text.size());
    // Newlines within strings are escaped by dump, so each raw one ends a line of the layout. For
    // {"a":1} with indentWidth 2 and baseIndent 4, the member line starts with 6 spaces and the
    // closing brace with 4.
    for (const char c : text) {
        out += c;
        if (c == '\n') {
            out += pad;
        }
    }
    return out;
}

json::const_iterator json::begin() const {
    return const_iterator(value_.is_object() ? value_.cbegin() : emptyObject().cbegin());
}

json::const_iterator json::end() const {
    return const_iterator(value_.is_object() ? value_.cend() : emptyObject().cend());
}

} // namespace WireCore
