#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <optional>
#include <string_view>

namespace Tess {

// A file-system path in the framework's narrow form (UTF-8), split into its
// parts by the system's own rules: here '/' separates them; on Windows '\'
// or '/' or both do, after an optional drive ("C:"), share
// ("\\server\share") or long-path prefix ("\\?\C:"), and "C:p" names p in
// the drive's current folder. The text is kept as given.
class TESS_API Path {
public:
    Path() = default;
    explicit Path(std::string_view narrow) : text_(narrow) {}
    static Path fromWide(std::u16string_view wide);

    // This path and a name joined by one separator: "a" + "b" is "a/b"
    // ("a\b" on Windows), "/" + "b" is "/b", an empty path + "b" is "b";
    // on Windows "C:" + "b" is "C:b".
    Path join(std::string_view name) const;
    // The directory holding this path, without a trailing separator unless
    // it is a root: "/a/b" and "/a/b/" give "/a", "/a" gives "/", a bare
    // name "a" gives "" (the working directory); on Windows "C:\a" gives
    // "C:\" and "C:a" gives "C:".
    Path parent() const;
    // The path of `name` in the directory this path's last part is in:
    // "/a/b" gives "/a/NAME", "b" gives "NAME", "/a/" gives "/a/NAME"; on
    // Windows "C:b" gives "C:NAME".
    Path sibling(std::string_view name) const;
    // The last part: "/a/b" gives "b"; "" when the path ends in a separator
    // or is a root.
    String fileName() const;

    WString toWide() const;
    const String& native() const { return text_; }
    // True when something other than a directory exists at the path.
    bool fileExists() const;
    // True when a directory exists at the path.
    bool directoryExists() const;
    // True when an entry of any kind is at the path, or the system will not
    // say (a folder on the way that cannot be looked into); false only when
    // nothing is there.
    bool present() const;
    // The path made absolute with every symbolic link resolved ('/'
    // separated on every system, but for a Windows path too long for that
    // form, which keeps "\\?\" and '\'); nothing when it does not resolve
    // (nothing at the path, or a folder on the way that cannot be looked into).
    std::optional<Path> resolved() const;

private:
    String text_;
};

} // namespace Tess
