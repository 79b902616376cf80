#pragma once

#include "platform/core/Export.h"

#include <memory>
#include <string>

namespace Tess::Platform {

// A shared library loaded into the process: a shared object here, a DLL on
// Windows. Loading runs its initialisation; the object unloads it.
class TESS_API SharedLibrary {
public:
    // Loads the library at `path` with every symbol bound at once (dlopen
    // RTLD_NOW; LoadLibraryExW with LOAD_WITH_ALTERED_SEARCH_PATH, so that the
    // DLLs it needs are found beside it). Null, with the loader's own message
    // in `error`, when it cannot be loaded.
    static std::unique_ptr<SharedLibrary> load(const std::string& path, std::string& error);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of the export `name`, null when the library has none.
    void* symbol(const char* name) const;

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

// The file name the system gives the library called `name`: "liblimpack64.so"
// for "limpack64" here, "limpack64.dll" on Windows.
TESS_API std::string libraryFileName(const std::string& name);

// The file of the module (program or library) whose code holds `address`;
// false when the system cannot tell.
TESS_API bool moduleFileOf(const void* address, std::string& path);

// The running program's own file; false when the system cannot tell.
TESS_API bool programFile(std::string& path);

} // namespace Tess::Platform
