#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <optional>
#include <string_view>

namespace Tess {

// A file-system path in the framework's narrow form (UTF-8), '/' separated.
class TESS_API Path {
public:
    Path() = default;
    explicit Path(std::string_view narrow) : text_(narrow) {}
    static Path fromWide(std::u16string_view wide);

    // This path and a name joined by one separator: "a" + "b" is "a/b",
    // "/" + "b" is "/b", and an empty path + "b" is "b".
    Path join(std::string_view name) const;
    // The directory holding this path, without a trailing separator:
    // "/a/b" gives "/a", "/a" gives "/", and a bare name "a" gives "".
    Path parent() const;

    WString toWide() const;
    const String& native() const { return text_; }
    // True when something other than a directory exists at the path.
    bool fileExists() const;
    // True when a directory exists at the path.
    bool directoryExists() const;
    // The path made absolute with every symbolic link resolved ('/'
    // separated on every system); nothing when it does not resolve (nothing
    // at the path, or a folder on the way that cannot be looked into).
    std::optional<Path> resolved() const;

private:
    String text_;
};

} // namespace Tess
