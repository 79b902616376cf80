#pragma once

#include "platform/core/FrameAllocator.h"
#include "platform/system/SystemInfo.h"
#include "plugins/latentimagemarkpack/renderer/SettingDlg.h"
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"

#include <optional>

// Where the machine-dependent items of the tracking record come from.
struct TrackingSources {
    // KORAL_LIM_TEST is set: the date and time and the adapter address stay empty.
    bool testSwitchSet = false;
    // The local time; empty when the clock could not be read.
    std::optional<Tess::Platform::LocalTime> localTime;
    // The adapter list in the system's order; empty when it could not be read.
    std::optional<Tess::Vector<Tess::Platform::AdapterAddress>> adapters;
    // The current user's name; empty when the lookup failed.
    Tess::WString userName;
};

// Reads the sources from this machine. The clock and the adapter list are not
// read when KORAL_LIM_TEST is set.
TrackingSources ReadPlatformTrackingSources();

// Holds one job's sources: while the object lives, every collection on this
// thread that would read the machine (CollectTrackingData without sources)
// takes these instead, so that the pages of one job, rendered one by one,
// carry one record (one date and time, one user). Holders nest; the newest
// one counts.
class ScopedTrackingSources {
public:
    explicit ScopedTrackingSources(TrackingSources sources);
    ~ScopedTrackingSources();
    ScopedTrackingSources(const ScopedTrackingSources&) = delete;
    ScopedTrackingSources& operator=(const ScopedTrackingSources&) = delete;

    const TrackingSources& sources() const { return sources_; }

private:
    TrackingSources sources_;
    const TrackingSources* outer_;
};

// Clears `record` and fills it from `sources` and the holder's texts:
// - date and time as "YYMMDDhhmmss" (empty under the test switch);
// - the hardware address of the last adapter listed, two upper-case hex digits
//   per byte, at most 8 bytes (empty under the test switch or without a list);
// - the user name in the ANSI code page, "_" for characters it lacks, at most
//   20 bytes (the UTF-8 form when the code page is unknown);
// - the holder's tracking, extra and serial texts, cut to 32, 64 and 10
//   bytes, each only when not empty.
// Returns 1, or 0 when the date and time cannot be formatted (no clock, or a
// text longer than 12 characters, as from a field beyond two digits).
int CollectTrackingData(const CSettingDlg& holder, TrackingRecord& record, const TrackingSources& sources);

// CollectTrackingData with the sources held on this thread, or else this
// machine's.
int CollectTrackingData(const CSettingDlg& holder, TrackingRecord& record);

// Copies the render call's texts into the record after collection:
// `trackingText` to 32 bytes, `serialNumber` to 10, `extraText` to 64, each
// zero-padded to its limit and cut there. A null text counts as empty.
void CopyCallTexts(TrackingRecord& record, const char* trackingText, const char* serialNumber,
                   const char* extraText);
