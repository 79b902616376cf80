#pragma once

#include "tools/limstamp/StampSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ScopedTrackingSources;
struct PreparedGeneration;

// The pattern images of one job, made by the plug-in's own generation in
// memory: one tracking record for the whole job (the machine is read once, so
// every page carries the same date and time, and the same size always gives
// the same image), one image per page size.
class PagePatterns {
public:
    // Reads the tracking sources and the pattern list now; `settings.userName`,
    // when given, names the user instead of the process user. Throws
    // StampError when the pattern list cannot be read or gives no cells.
    explicit PagePatterns(const StampSettings& settings);
    ~PagePatterns();
    PagePatterns(const PagePatterns&) = delete;
    PagePatterns& operator=(const PagePatterns&) = delete;

    // The pattern of a page `widthPx` x `heightPx` pixels at 600 dpi as an
    // image mask: rows from the top down, ceil(widthPx / 8) bytes each, most
    // significant bit leftmost, bit 0 a dot, Flate-compressed. Throws
    // StampError with the generation's reason when it gives no pattern.
    std::string FlateMask(std::int32_t widthPx, std::int32_t heightPx);

    // Takes the compressed mask a piece at a time.
    using Sink = std::function<void(const unsigned char* bytes, std::size_t size)>;
    // FlateMask's bytes handed to `sink` as they are made, never held whole.
    void WriteFlateMask(std::int32_t widthPx, std::int32_t heightPx, const Sink& sink);

private:
    std::unique_ptr<ScopedTrackingSources> sources_;
    std::unique_ptr<PreparedGeneration> prepared_;
};
