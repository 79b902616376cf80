#pragma once

#include "platform/core/Exception.h"
#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"

#include <string>
#include <string_view>

namespace Tess::Chrome {

// Chrome locations name files of a plug-in's chrome package:
//   chrome://<package>/<part>/<file path>   e.g. chrome://latentimagemarkpack/content/lim.xml
// which lie at <chrome root>/<package>/<part>/<file path>.

// LIM_CHROME_DIR when set and not empty, else the directory "chrome" beside
// the framework library.
TESS_API Path root();

// The file a chrome location names. Raises ResourceError for a location that
// is not of the form above, or whose package, part or path is empty, holds
// "." or ".." segments, empty segments, a backslash or a control character:
// no location reaches outside its package.
TESS_API Path resolve(std::string_view location);

// A chrome file that could not be read: the file and the reason ("No such
// file or directory", "a directory", ...) besides the one-line message.
class TESS_API FileError : public ResourceError {
public:
    FileError(const std::string& message, Path file, std::string reason);
    ~FileError() override;

    const Path& file() const noexcept { return file_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    Path file_;
    std::string reason_;
};

// The whole content of the file a chrome location names. Raises
// ResourceError when the location is refused, and FileError when the file is
// not a regular file, cannot be read or is larger than 16 MiB.
TESS_API String loadText(std::string_view location);

// chrome://<package>/content/<file>
TESS_API String contentLocation(std::string_view package, std::string_view file);

} // namespace Tess::Chrome
