#pragma once

#include "tools/limstamp/StampSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScopedTrackingSources;

// The pattern images of one job, made by the plug-in's own generation: one
// tracking record for the whole job (the machine is read once, so every page
// carries the same date and time), one image per page size.
class PagePatterns {
public:
    // Reads the tracking sources now; `settings.userName`, when given, names
    // the user instead of the process user. Throws StampError when the
    // pattern list cannot be read or no work directory can be made.
    explicit PagePatterns(const StampSettings& settings);
    ~PagePatterns();
    PagePatterns(const PagePatterns&) = delete;
    PagePatterns& operator=(const PagePatterns&) = delete;

    // The pattern of a page `widthPx` x `heightPx` pixels at 600 dpi as an
    // image mask: rows from the top down, ceil(widthPx / 8) bytes each, most
    // significant bit leftmost, bit 0 a dot, Flate-compressed. Throws
    // StampError with the generation's reason when it gives no pattern.
    std::string FlateMask(std::int32_t widthPx, std::int32_t heightPx);

private:
    std::string GenerateInto(std::int32_t widthPx, std::int32_t heightPx);
    void ForgetPending();

    StampSettings settings_;
    std::unique_ptr<ScopedTrackingSources> sources_;
    std::string workDirectory_;  // the generation's output and pattern list live here
    std::vector<int> pendingPlaces_;  // the folder and its files, kept for an interrupt (PendingFiles.h)
};
