#pragma once

#include "platform/core/Export.h"

#include <cstdint>

namespace Tess::Platform {

// Files that exist only while a step is under way (the temporary file of an
// atomic write), kept where a signal handler can reach them, so that a
// program interrupted part way leaves none of them behind.
//
// The table has a fixed number of places; a path that finds no place, or
// that is longer than the system's path limit, is not kept (the file is
// then left on an interrupt, as without the table). Every call is safe from
// any thread.

// Keeps `path` (as given: absolute, or relative to the working directory,
// which the program must not change meanwhile). Gives the place's number, or
// -1 when the path is not kept.
TESS_API int keepPendingFile(const char* path) noexcept;

// Forgets the file of place `place` (-1 does nothing); the file itself is
// not touched.
TESS_API void forgetPendingFile(int place) noexcept;

// Holds SIGINT, SIGTERM and SIGHUP back from the calling thread for its
// lifetime (they arrive when it ends), e.g. while a file is created and kept;
// on Windows the console's interrupts wait for it the same way. Keeps errno.
class TESS_API InterruptsHeld {
public:
    InterruptsHeld() noexcept;
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    // The signal mask it puts back (room for the system's sigset_t).
    std::uint64_t saved_[16];
};

// Makes SIGINT, SIGTERM and SIGHUP (on Windows the console's Ctrl+C,
// Ctrl+Break, close, log-off and shut-down) remove every kept file, then every
// kept folder that is empty by then (a work folder kept with the files in
// it), and then end the process as the interrupt itself would have (so the
// parent sees it).
// A signal the process ignores stays ignored. Call once at the start of a
// program, before any other thread starts.
TESS_API void removePendingFilesOnInterrupt() noexcept;

} // namespace Tess::Platform
