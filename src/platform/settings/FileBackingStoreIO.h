#pragma once

#include "platform/core/Export.h"
#include "platform/io/Path.h"
#include "platform/core/RefCount.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Tess {
class SettingsStore;
}

namespace Tess::Services {

// A settings-store document kept in an XML file:
//
//   <SettingsStore>
//     <Setting key="name">text</Setting>            keys of the store itself
//     <Section key="MFP-A04">                        one element per section
//       <Setting key="DarkPtRemainingDots">{12,12},...,{-1,-1}</Setting>
//     </Section>
//   </SettingsStore>
//
// Setting texts are read exactly as stored (no trimming). A Setting with
// type="int" holds a decimal integer. Unknown elements are ignored.
class TESS_API FileBackingStoreIO : public RefCount {
public:
    // `flags` and `create` are accepted for the framework's call shape; the file
    // is only touched by readInto and the write calls.
    FileBackingStoreIO(const Path& path, int flags, bool create);

    const Path& path() const { return path_; }

    // The largest document read.
    static constexpr std::size_t kMaxDocumentBytes = 16u << 20;

    // Fills the store from the file; false when it is missing, not a regular
    // file (a FIFO or a device is refused at once, never waited on),
    // unreadable, larger than kMaxDocumentBytes or not a well-formed
    // settings-store document. `problem`, when given, receives why as one
    // phrase ("missing", "not a regular file", "Permission denied", "not XML:
    // ...", "not a settings-store document: ...").
    bool readInto(SettingsStore& store, std::string* problem = nullptr) const;
    // Replaces the file with the given document text, atomically.
    bool writeDocument(std::string_view documentText) const;
    // Replaces the file with the store's content, atomically.
    bool write(const SettingsStore& store) const;

private:
    Path path_;
};

} // namespace Tess::Services
