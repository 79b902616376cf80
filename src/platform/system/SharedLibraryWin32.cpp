#include "platform/system/SharedLibrary.h"

#include "platform/io/WindowsError.h"
#include "platform/io/WindowsPath.h"
#include "platform/text/TextConversion.h"
#include "platform/text/WindowsText.h"

#include <string>

#include <windows.h>

namespace Tess::Platform {
namespace {

bool fileOfModule(HMODULE module, std::string& path)
{
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(module, buffer, static_cast<DWORD>(std::size(buffer)));
    // A path that does not fit is cut and reported with the full buffer size, so a length of 32768
    // counts as failure.
    if (length == 0 || length >= std::size(buffer))
        return false;
    path = std::string(toNarrow(frameworkPathOf(std::u16string(reinterpret_cast<const char16_t*>(buffer), length))));
    return true;
}

// The path in the form LOAD_WITH_ALTERED_SEARCH_PATH needs to look for the
// library's own DLLs in its folder: absolute, every separator '\'. The
// system makes it so from any form ("C:/a/b.dll", "..\b.dll", "a\b.dll").
// A bare name ("b.dll") is left to the loader's own search, which starts in
// the program's folder; a path that cannot be made absolute goes as given.
std::wstring loaderPathOf(const std::string& path)
{
    const WString wide = toWide(path);
    if (path.find_first_of("\\/:") == std::string::npos)
        return std::wstring(windowsText(wide));
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(windowsText(wide), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return std::wstring(windowsText(wide));
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

} // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::load(const std::string& path, std::string& error)
{
    const std::wstring loaderPath = loaderPathOf(path);
    HMODULE module = LoadLibraryExW(loaderPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        error = windowsErrorText(GetLastError(), path);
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
    // The reference count stays unchanged, so the handle is only borrowed and must not be freed
    // here.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t*>(address), &module))
        return false;
    return fileOfModule(module, path);
}

bool programFile(std::string& path)
{
    // A null module stands for the program's own executable.
    return fileOfModule(nullptr, path);
}

std::string libraryFileName(const std::string& name)
{
    return name + ".dll";
}

} // namespace Tess::Platform
