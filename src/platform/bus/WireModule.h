#pragma once

#include "platform/core/Export.h"

#include <memory>
#include <string>

namespace Tess::Platform {
class SharedLibrary;
}

// A bus module library loaded into the process. Loading runs the library's
// static initialisation, which registers its classes with the default meta
// service; unloading runs its static destruction, which unregisters them.
// Objects made from the module's classes must be gone before it is unloaded.
class WIRE_API WireModule {
public:
    // Loads the library at path, all symbols bound at once (see
    // Tess::Platform::SharedLibrary); throws
    // WireException with the loader's message when it cannot be loaded.
    // Loading the same path twice gives two handles on one library, whose
    // static initialisation runs once.
    static std::unique_ptr<WireModule> load(const std::string& path);
    ~WireModule();   // unloads
    WireModule(const WireModule&) = delete;
    WireModule& operator=(const WireModule&) = delete;

    // Address of an exported symbol, null when the library has none of that name.
    void* symbol(const char* name) const;
    const std::string& path() const { return path_; }

private:
    WireModule(std::string path, std::unique_ptr<Tess::Platform::SharedLibrary> library);
    std::string path_;
    std::unique_ptr<Tess::Platform::SharedLibrary> library_;
};
