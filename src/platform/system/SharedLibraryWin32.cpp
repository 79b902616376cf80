#include "platform/system/SharedLibrary.h"

#include "platform/text/TextConversion.h"

#include <windows.h>

namespace Tess::Platform {
namespace {

// The system's text for an error, without its closing line break.
std::string messageOf(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return "error " + std::to_string(error);
    std::u16string wide(reinterpret_cast<const char16_t*>(text), length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == u'\n' || wide.back() == u'\r' || wide.back() == u' ' || wide.back() == u'.'))
        wide.pop_back();
    return std::string(toNarrow(wide));
}

std::string narrowOf(const wchar_t* wide, DWORD length)
{
    return std::string(toNarrow(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length)));
}

bool fileOfModule(HMODULE module, std::string& path)
{
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(module, buffer, static_cast<DWORD>(std::size(buffer)));
    if (length == 0 || length >= std::size(buffer))
        return false;
    path = narrowOf(buffer, length);
    return true;
}

} // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::load(const std::string& path, std::string& error)
{
    const WString wide = toWide(path);
    HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        error = messageOf(GetLastError());
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(module));
}

SharedLibrary::~SharedLibrary()
{
    FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::symbol(const char* name) const
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

bool moduleFileOf(const void* address, std::string& path)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t*>(address), &module))
        return false;
    return fileOfModule(module, path);
}

bool programFile(std::string& path)
{
    return fileOfModule(nullptr, path);
}

} // namespace Tess::Platform
