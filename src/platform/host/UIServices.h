#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"

#include <functional>
#include <string_view>

namespace Tess::XUL {

// The host's UI services: string-bundle lookup of display-text keys and the
// chrome resource loader. Used on the host's UI thread only.
//
// A string bundle is a chrome resource of the form
//   <StringBundle>
//     <String key="IDS_ST_ENHANCED">Enhanced</String>
//   </StringBundle>
// A display-text key is written "$" + key + ";" ("$IDS_ST_ENHANCED;").
class TESS_API UIServices {
public:
    // Adds a bundle by chrome location; bundles are searched in the order added.
    void addStringBundle(std::string_view location);

    // The bundle text for a key written "$NAME;" (or "$NAME"). A key that no
    // bundle holds gives the key text unchanged, so that the gap shows. Raises
    // ResourceError naming the bundle when a bundle cannot be loaded or is not
    // a string bundle.
    WString localise(std::u16string_view key);

    // The content of a chrome resource (ResourceError when refused or unreadable).
    String loadResource(std::string_view location) const;

    // Told of every chrome file that a load through these services could not
    // read (a page, a dialog, a picture, a string bundle), with the system's
    // reason, before the failure goes on to the caller as it would without a
    // watcher: what the plug-ins see does not change. A host sets one to tell
    // a person which file its chrome lacks; the same file may be told again
    // at its next use.
    using LoadFailureWatcher = std::function<void(const Path& file, std::string_view reason)>;
    void setLoadFailureWatcher(LoadFailureWatcher watcher) { watcher_ = std::move(watcher); }

private:
    void loadBundles();

    Vector<String> bundleLocations_;
    bool loaded_ = false;
    Map<String, String> texts_;
    LoadFailureWatcher watcher_;
};

} // namespace Tess::XUL
