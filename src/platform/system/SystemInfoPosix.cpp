/*
 * Answers questions about the clock, network adapters, user and environment through POSIX and
 * Linux calls, copying results into the caller's types. The adapter and user queries empty their
 * output first, so a false return leaves nothing stale in it. System-owned lists and buffers are
 * released before each function ends.
 */
#include "platform/system/SystemInfo.h"

#include "platform/text/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tess::Platform {

bool localTime(LocalTime& out)
{
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return false;
    std::tm parts{};
    if (localtime_r(&now, &parts) == nullptr)
        return false;
    // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    return true;
}

bool adapterAddresses(Vector<AdapterAddress>& out)
{
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    // Every interface with a link layer appears once as an AF_PACKET entry,
    // which carries its hardware address.
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface may be listed without an address, so null is tested before the family is
        // read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET)
            continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        sockaddr_ll link{};
        std::memcpy(&link, entry->ifa_addr, sizeof link);
        if (link.sll_halen == 0)
            continue;
        AdapterAddress address;
        // The stated length can exceed the 8 bytes held here: a 20-byte hardware address is cut to
        // 8, while a 6-byte one stays whole.
        address.length = std::min<std::size_t>(link.sll_halen, AdapterAddress::kMaxLength);
        std::memcpy(address.bytes, link.sll_addr, address.length);
        try {
            out.push_back(address);
        } catch (...) {
            // Growing the vector can throw, and the list has no owner that would free it.
            freeifaddrs(list);
            throw;
        }
    }
    freeifaddrs(list);
    return true;
}

bool currentUserName(WString& out)
{
    out.clear();
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no suggestion; 1024 is then the first try.
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 1024;
    // Grow the buffer while the entry does not fit.
    for (;;) {
        String buffer(size, '\0');
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // Doubling from 1024 stops at 1048576 bytes; if the entry still does not fit, the error
        // falls through to the false return.
        if (error == ERANGE && size < (1u << 20)) {
            size *= 2;
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_name == nullptr)
            return false;
        // The name points into buffer, so it is converted before buffer goes out of scope.
        out = toWide(found->pw_name);
        return true;
    }
}

bool isEnvironmentVariableSet(const char* name)
{
    return std::getenv(name) != nullptr;
}

void setEnvironmentVariable(const char* name, const char* value)
{
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

} // namespace Tess::Platform
