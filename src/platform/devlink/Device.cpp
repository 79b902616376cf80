/*
 * Answers OID queries from a settings map, which fromFile takes from the root of a loaded
 * description and setAnswer changes entry by entry.
 */
#include "platform/devlink/Device.h"

#include "platform/core/Exception.h"
#include "platform/settings/FileBackingStoreIO.h"
#include "platform/settings/SettingsStore.h"

#include <string>

namespace Tess {

SmartPtr<Device> Device::fromFile(const Path& description)
{
    auto store = SettingsStore::make(false);
    SmartPtr<Services::FileBackingStoreIO> backing(new Services::FileBackingStoreIO(description, 0, false));
    // Throwing before the Device is made means a caller gets either a device with its description
    // loaded or none.
    if (!store->load(*backing))
        throw ResourceError("device description " + std::string(description.native()) +
                            " is missing or not a settings-store document");
    SmartPtr<Device> device(new Device());
    device->answers_ = store->root();
    return device;
}

WString Device::query(std::string_view oidName) const
{
    // Counted before the lookup, so queries without an answer count too.
    ++queries_;
    return answers_.lookup(oidName).toWide();
}

void Device::setAnswer(std::string_view oidName, std::u16string_view answer)
{
    answers_.entry(oidName) = Value(answer);
}

} // namespace Tess
