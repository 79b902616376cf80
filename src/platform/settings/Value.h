#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cstdint>
#include <string_view>
#include <variant>

namespace Tess {

// A framework value: text or a 32-bit integer. A default value is the empty
// text. Read back as narrow or wide text (an integer reads as its decimal
// digits). Two values are equal when they hold the same kind and the same
// content.
class TESS_API Value {
public:
    Value() = default;
    explicit Value(std::string_view narrow) : data_(String(narrow)) {}
    explicit Value(std::u16string_view wide);
    explicit Value(std::int32_t number) : data_(number) {}

    bool isText() const { return std::holds_alternative<String>(data_); }
    bool isInteger() const { return std::holds_alternative<std::int32_t>(data_); }

    String toNarrow() const;
    WString toWide() const;
    // The integer held, or 0 for text.
    std::int32_t toInteger() const;

    bool operator==(const Value& other) const { return data_ == other.data_; }
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    std::variant<String, std::int32_t> data_;
};

} // namespace Tess
