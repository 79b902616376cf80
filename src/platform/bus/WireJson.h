#pragma once

#include "platform/core/Export.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace WireCore {

// The kinds of value the bus carries.
enum class Kind { null, object, string, boolean, integer };

// The deepest nesting a bus value may have, counted in objects: {} and
// {"a": 1} are 1 deep, {"a": {}} is 2 deep. Text nested deeper (arrays
// counted alike) is refused while it is read, before it is built, and deeper
// values are refused wherever one is made (fromNative, set), so that every
// walk over a value (conversion, comparison, copy, stringify) stays well
// within a thread's stack.
inline constexpr std::size_t kMaxDepth = 512;

// Reads JSON text into a nlohmann value, refusing with WireException
// malformed text and text whose objects and arrays nest deeper than maxDepth
// (the deep part is never built). The value is not checked for bus kinds.
WIRE_API nlohmann::json parseNative(std::string_view text, std::size_t maxDepth = kMaxDepth);

// A bus value: null, an object (members by narrow key, kept in key order),
// a string (narrow text is UTF-8), a boolean or a 64-bit integer.
//
// Reading a key the value does not hold gives null, whose text is empty; the
// same holds for reading any key of a value that is not an object. Writing a
// member of null turns it into an object first; writing a member of any other
// non-object throws WireException. No value nests deeper than kMaxDepth.
// Not synchronised: one value is used by one thread at a time.
class WIRE_API json {
public:
    json() = default;                       // null
    explicit json(Kind kind);               // the empty value of that kind
    json(const char* text);                 // a string; nullptr gives null
    json(const std::string& text);
    json(std::string_view text);
    json(const char16_t* text);             // UTF-16 text; nullptr gives null
    json(std::u16string_view text);
    json(const std::u16string& text);
    json(bool value);
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char> && !std::is_same_v<T, char16_t>,
                                        int> = 0>
    json(T value) : value_(static_cast<std::int64_t>(value)) {}

    // Reads JSON text. Arrays, fractions and integers outside 64 bits are not
    // bus values: they throw WireException, as do malformed text and text
    // nested deeper than kMaxDepth. Error messages name the offending kind
    // and never repeat the value.
    static json parse(std::string_view text);
    // Takes a parsed nlohmann value under the same rules as parse.
    static json fromNative(const nlohmann::json& value);

    json(const json&) = default;
    json(json&&) noexcept = default;
    json& operator=(const json&) = default;
    json& operator=(json&&) noexcept = default;
    ~json() = default;

    bool operator==(const json& other) const { return value_ == other.value_; }
    bool operator!=(const json& other) const { return !(*this == other); }

    Kind kind() const;
    bool isNull() const { return value_.is_null(); }
    bool isObject() const { return value_.is_object(); }

    // Member access (see the class comment for missing keys).
    json operator[](const std::string& key) const;
    // WireException when the result would nest deeper than kMaxDepth.
    void set(const std::string& key, json value);
    bool has(const std::string& key) const;
    std::size_t size() const;   // members of an object, 0 for anything else

    // Text of the value: a string gives its characters, an integer its
    // decimal digits, a boolean "true" or "false", null the empty text and an
    // object its single-line stringify form.
    std::string toString() const;
    std::u16string toWString() const;

    // JSON text. pretty=false gives one line with no spaces; pretty=true
    // indents nested members by indentWidth spaces per level and every line
    // after the first by a further baseIndent spaces.
    std::string stringify(bool pretty = false, int indentWidth = 0, int baseIndent = 0) const;

    const nlohmann::json& native() const { return value_; }

    // Iteration over an object's members in key order as (key, value)
    // pairs; anything else has no members.
    class const_iterator {
    public:
        explicit const_iterator(nlohmann::json::const_iterator it) : it_(it) {}
        std::pair<std::string, json> operator*() const { return {it_.key(), fromNative(*it_)}; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return it_ == other.it_; }
        bool operator!=(const const_iterator& other) const { return it_ != other.it_; }

    private:
        nlohmann::json::const_iterator it_;
    };
    const_iterator begin() const;
    const_iterator end() const;

private:
    nlohmann::json value_;
};

} // namespace WireCore
