#pragma once

#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cstdint>

namespace Tess::Platform {

// A calendar time of the local time zone, in the units a clock shows.
struct LocalTime {
    int year = 0;    // full year, e.g. 2024
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 60 (a leap second)
};

// The current local time, to the second. Returns false when the clock or the
// time-zone conversion fails; `out` is then unspecified.
TESS_API bool localTime(LocalTime& out);

// One network adapter's hardware address.
struct AdapterAddress {
    static constexpr std::size_t kMaxLength = 8;
    std::uint8_t bytes[kMaxLength] = {};
    std::size_t length = 0;  // bytes in use, 1 to kMaxLength (a 6-byte MAC address typically)
};

// The hardware addresses of the machine's network interfaces, in the order
// the system lists them. Loopback interfaces and interfaces without a hardware
// address are left out; a longer address is cut to its first 8 bytes.
// Returns false, leaving `out` empty, when the interface list cannot be read.
TESS_API bool adapterAddresses(Vector<AdapterAddress>& out);

// The login name of the effective user, as UTF-16. Returns false, leaving
// `out` empty, when the user has no entry in the user database.
TESS_API bool currentUserName(WString& out);

// True when the environment variable `name` exists, whatever its value
// (an empty value included).
TESS_API bool isEnvironmentVariableSet(const char* name);

// Sets the environment variable `name` to `value` (an empty value included)
// for this process and the programs it starts, or removes it when `value` is
// null.
TESS_API void setEnvironmentVariable(const char* name, const char* value);

} // namespace Tess::Platform
