#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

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

private:
    void loadBundles();

    Vector<String> bundleLocations_;
    bool loaded_ = false;
    Map<String, String> texts_;
};

} // namespace Tess::XUL
