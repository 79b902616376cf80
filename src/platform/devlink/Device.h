#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"
#include "platform/core/RefCount.h"
#include "platform/settings/SettingsMap.h"

#include <string_view>

namespace Tess {

// The printer device of a UI host, answering queries by object-identifier
// name ("OID_LIPEnhancedMFPSerialNo"). Its answers come from a device
// description: a settings-store document whose root keys are the OID names.
class DEVLINK_API Device : public RefCount {
public:
    // A device that answers nothing.
    Device() = default;
    // The device a description file describes. A missing, unreadable or
    // malformed file raises ResourceError naming it.
    static SmartPtr<Device> fromFile(const Path& description);

    // Readies the device for queries; the answers of a description need no
    // readying.
    void prepare() noexcept {}

    // The answer for an OID name; the empty text when the device holds none.
    // Every query is counted.
    WString query(std::string_view oidName) const;
    int queries() const noexcept { return queries_; }
    void setAnswer(std::string_view oidName, std::u16string_view answer);

private:
    SettingsMap answers_;
    mutable int queries_ = 0;
};

} // namespace Tess
