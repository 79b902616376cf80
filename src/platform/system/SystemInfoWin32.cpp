#include "platform/system/SystemInfo.h"

#include "platform/text/TextConversion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <winnetwk.h>

namespace Tess::Platform {

bool localTime(LocalTime& out)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    out.year = now.wYear;
    out.month = now.wMonth;
    out.day = now.wDay;
    out.hour = now.wHour;
    out.minute = now.wMinute;
    out.second = now.wSecond;
    return true;
}

bool adapterAddresses(Vector<AdapterAddress>& out)
{
    out.clear();
    // The adapter list's size is asked first; it may grow between the calls.
    ULONG size = 0;
    Vector<unsigned char> buffer;
    DWORD status = GetAdaptersInfo(nullptr, &size);
    for (int attempt = 0; status == ERROR_BUFFER_OVERFLOW && attempt < 4; ++attempt) {
        buffer.resize(size);
        status = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    if (status == ERROR_NO_DATA)
        return true;
    if (status != ERROR_SUCCESS)
        return false;
    for (const IP_ADAPTER_INFO* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        if (adapter->Type == MIB_IF_TYPE_LOOPBACK || adapter->AddressLength == 0)
            continue;
        AdapterAddress address;
        address.length = std::min<std::size_t>(adapter->AddressLength, AdapterAddress::kMaxLength);
        std::memcpy(address.bytes, adapter->Address, address.length);
        out.push_back(address);
    }
    return true;
}

bool currentUserName(WString& out)
{
    out.clear();
    DWORD length = 0;
    WNetGetUserW(nullptr, nullptr, &length);
    if (length == 0)
        return false;
    std::wstring name(length, L'\0');
    if (WNetGetUserW(nullptr, name.data(), &length) != NO_ERROR)
        return false;
    name.resize(std::wcslen(name.c_str()));
    out.assign(reinterpret_cast<const char16_t*>(name.data()), name.size());
    return !out.empty();
}

// The system's environment block, not the C run-time's copy of it: only the
// block holds a variable with an empty value.
bool isEnvironmentVariableSet(const char* name)
{
    const WString wide = toWide(name);
    wchar_t probe[1];
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(wide.c_str()), probe, 1);
    return length > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

void setEnvironmentVariable(const char* name, const char* value)
{
    const WString wideName = toWide(name);
    const WString wideValue = toWide(value != nullptr ? value : "");
    const auto* nameText = reinterpret_cast<const wchar_t*>(wideName.c_str());
    // The run-time's copy first (an empty value removes the variable there),
    // then the system's block, which has the last word.
    _wputenv_s(nameText, reinterpret_cast<const wchar_t*>(wideValue.c_str()));
    SetEnvironmentVariableW(nameText, value != nullptr ? reinterpret_cast<const wchar_t*>(wideValue.c_str()) : nullptr);
}

} // namespace Tess::Platform
