/*
 * Wraps the Windows loader: load() keeps the module handle, symbol() looks exports up through it,
 * and the destructor releases it, so an export's address must not be used afterwards. Both file
 * queries end in fileOfModule(), which differs only in the module it is given.
 */
#include "platform/system/SharedLibrary.h"

#include "platform/io/WindowsError.h"
#include "platform/io/WindowsPath.h"
#include "platform/text/TextConversion.h"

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

} // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::load(const std::string& path, std::string& error)
{
    const WString wide = toWide(path);
    HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr,
                                    LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        // Read straight after the failed load, before another system call can replace the code.
        error = windowsErrorText(GetLastError());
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
