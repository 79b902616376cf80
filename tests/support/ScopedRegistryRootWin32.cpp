#include "support/ScopedRegistryRoot.h"

#include <atomic>
#include <string>
#include <windows.h>

namespace {

constexpr char kTestsKey[] = "Software\\latentimagemark-tests";

} // namespace

ScopedRegistryRoot::ScopedRegistryRoot()
{
    // Unique among the processes and among the roots of this one.
    static std::atomic<unsigned> made{0};
    removed_ = std::string(kTestsKey) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(made++);
    root_ = removed_;
    for (char& c : root_)
        if (c == '\\')
            c = '/';
}

ScopedRegistryRoot::~ScopedRegistryRoot()
{
    // ASCII only, so the ANSI call takes it as it is.
    RegDeleteTreeA(HKEY_CURRENT_USER, removed_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, removed_.c_str());
    // The tests' own key goes when no other test process holds a root in it.
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestsKey);
}
