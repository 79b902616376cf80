#include "plugins/latentimagemarkpack/renderer/TrackingData.h"

#include "platform/text/AnsiCodePage.h"
#include "platform/text/TextConversion.h"

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kTestSwitch[] = "KORAL_LIM_TEST";

// "YYMMDDhhmmss" into the date slot. False when it does not fit in 12 characters.
bool WriteDateTime(TrackingRecord& record, const Tess::Platform::LocalTime& time)
{
    char* slot = record.slot(TrackingRecord::kDateTimeOffset);
    const int written = std::snprintf(slot, TrackingRecord::kDateTimeSize, "%02d%02d%02d%02d%02d%02d",
                                      time.year % 100, time.month, time.day, time.hour, time.minute,
                                      time.second);
    if (written < 0 || static_cast<std::size_t>(written) >= TrackingRecord::kDateTimeSize) {
        std::memset(slot, 0, TrackingRecord::kDateTimeSize);
        return false;
    }
    return true;
}

// Each adapter's address is written from the slot's start, two upper-case hex
// digits per byte, so the last adapter listed is the one that stays.
void WriteAdapterAddress(TrackingRecord& record, const Tess::Vector<Tess::Platform::AdapterAddress>& adapters)
{
    char* slot = record.slot(TrackingRecord::kAdapterOffset);
    // Hex digits never reach the slot's last byte, which keeps the terminator.
    constexpr std::size_t kDigitRoom = TrackingRecord::kAdapterSize - 1;
    for (const Tess::Platform::AdapterAddress& adapter : adapters) {
        // Clear the slot before each adapter, so that it holds exactly one
        // adapter's address: a shorter address written over a longer one
        // must not keep the tail of the longer one.
        std::memset(slot, 0, TrackingRecord::kAdapterSize);
        const std::size_t length = std::min(adapter.length, Tess::Platform::AdapterAddress::kMaxLength);
        for (std::size_t i = 0; i < length && 2 * i + 1 < kDigitRoom; ++i) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(adapter.bytes[i]));
            slot[2 * i] = digits[0];
            slot[2 * i + 1] = digits[1];
        }
    }
}

// The user name in the ANSI code page, "_" for what the code page lacks, at
// most 20 bytes (a double-byte character may be split at the cut). When the
// code page is unknown the name goes in its UTF-8 form instead.
void WriteUserName(TrackingRecord& record, const Tess::WString& userName)
{
    Tess::String name;
    if (!Tess::Platform::wideToAnsi(userName, '_', name))
        name = Tess::toNarrow(userName);
    CopyIntoSlot(record, TrackingRecord::kUserOffset, name.c_str(), TrackingRecord::kUserBytes);
}

// The sources of the job being rendered on this thread, if one holds them.
thread_local const TrackingSources* heldSources = nullptr;

void CopyHolderText(TrackingRecord& record, std::size_t offset, const Tess::String& text, std::size_t limit)
{
    if (!text.empty())
        CopyIntoSlot(record, offset, text.c_str(), limit);
}

} // namespace

ScopedTrackingSources::ScopedTrackingSources(TrackingSources sources)
    : sources_(std::move(sources)), outer_(heldSources)
{
    heldSources = &sources_;
}

ScopedTrackingSources::~ScopedTrackingSources()
{
    heldSources = outer_;
}

TrackingSources ReadPlatformTrackingSources()
{
    TrackingSources sources;
    sources.testSwitchSet = Tess::Platform::isEnvironmentVariableSet(kTestSwitch);
    if (!sources.testSwitchSet) {
        Tess::Platform::LocalTime time;
        if (Tess::Platform::localTime(time))
            sources.localTime = time;
        Tess::Vector<Tess::Platform::AdapterAddress> adapters;
        if (Tess::Platform::adapterAddresses(adapters))
            sources.adapters = std::move(adapters);
    }
    Tess::Platform::currentUserName(sources.userName);
    return sources;
}

int CollectTrackingData(const CSettingDlg& holder, TrackingRecord& record, const TrackingSources& sources)
{
    record.bytes.fill('\0');

    // Under the test switch the date and time and the adapter address stay empty.
    if (!sources.testSwitchSet) {
        if (!sources.localTime || !WriteDateTime(record, *sources.localTime))
            return 0;
        // Without an adapter list the address stays empty; that is not a failure.
        if (sources.adapters)
            WriteAdapterAddress(record, *sources.adapters);
    }

    WriteUserName(record, sources.userName);

    CopyHolderText(record, TrackingRecord::kTrackingOffset, holder.trackingText, TrackingRecord::kTrackingBytes);
    CopyHolderText(record, TrackingRecord::kExtraOffset, holder.extraText, TrackingRecord::kExtraBytes);
    CopyHolderText(record, TrackingRecord::kSerialOffset, holder.serialText, TrackingRecord::kSerialBytes);
    return 1;
}

int CollectTrackingData(const CSettingDlg& holder, TrackingRecord& record)
{
    if (heldSources != nullptr)
        return CollectTrackingData(holder, record, *heldSources);
    return CollectTrackingData(holder, record, ReadPlatformTrackingSources());
}

void CopyCallTexts(TrackingRecord& record, const char* trackingText, const char* serialNumber,
                   const char* extraText)
{
    CopyIntoSlot(record, TrackingRecord::kTrackingOffset, trackingText ? trackingText : "", TrackingRecord::kTrackingBytes);
    CopyIntoSlot(record, TrackingRecord::kSerialOffset, serialNumber ? serialNumber : "", TrackingRecord::kSerialBytes);
    CopyIntoSlot(record, TrackingRecord::kExtraOffset, extraText ? extraText : "", TrackingRecord::kExtraBytes);
}
