#pragma once

#include <string>

// A registry root of one test's own, removed with everything below it when
// the object goes: on Linux a temporary directory's "registry", on Windows a
// fresh key below HKEY_CURRENT_USER\Software\latentimagemark-tests. The
// text is what Tess::Registry takes as its root.
class ScopedRegistryRoot {
public:
    ScopedRegistryRoot();
    ~ScopedRegistryRoot();
    ScopedRegistryRoot(const ScopedRegistryRoot&) = delete;
    ScopedRegistryRoot& operator=(const ScopedRegistryRoot&) = delete;

    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::string removed_;  // the directory or key removed at the end
};
