#pragma once

// The table of kept files that both sides of PendingFiles share.
namespace Tess::Platform::PendingTable {

// Calls `removeFile` with every kept path, then `removeFolder` with every
// kept path (a kept folder goes once the files kept in it are gone). Safe in
// a signal handler when the two are.
void removeKept(void (*removeFile)(const char* path), void (*removeFolder)(const char* path)) noexcept;

} // namespace Tess::Platform::PendingTable
