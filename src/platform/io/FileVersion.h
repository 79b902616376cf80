#pragma once

#include "platform/core/Export.h"
#include "platform/io/Path.h"

#include <cstdint>

namespace Tess::Platform {

// What identifies one version of a regular file: a file replaced, rewritten
// or touched differs from what it was.
struct FileVersion {
    bool exists = false;      // a regular file is at the path
    std::uint64_t volume = 0;  // the file system it lies on
    std::uint64_t index = 0;   // the file's number on it (inode, file index)
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedFraction = 0;  // below the second, in the system's own unit
    std::uint64_t size = 0;

    bool operator==(const FileVersion& other) const
    {
        return exists == other.exists && volume == other.volume && index == other.index &&
               modifiedSeconds == other.modifiedSeconds && modifiedFraction == other.modifiedFraction &&
               size == other.size;
    }
    bool operator!=(const FileVersion& other) const { return !(*this == other); }
};

// The version of the regular file at `path`; `exists` false when there is
// none (nothing, a folder, a device).
TESS_API FileVersion fileVersionOf(const Path& path);

// Whether this process may create files in `folder`.
TESS_API bool folderWritable(const Path& folder);

} // namespace Tess::Platform
