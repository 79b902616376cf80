#pragma once

#include <csignal>
#include <sys/resource.h>

// Limits the size of files this process writes to `bytes` for the lifetime
// of the object, with SIGXFSZ ignored, so that a write past the limit fails
// with EFBIG part way (even for the superuser). Restores both afterwards.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        applied_ = ::getrlimit(RLIMIT_FSIZE, &saved_) == 0 && ::sigaction(SIGXFSZ, &ignore, &savedAction_) == 0;
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        applied_ = applied_ && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::sigaction(SIGXFSZ, &savedAction_, nullptr);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    // Whether the limit holds.
    bool applied() const { return applied_; }

private:
    rlimit saved_ {};
    struct sigaction savedAction_ {};
    bool applied_ = false;
};
