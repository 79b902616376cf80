/*
 * Turns a library path into an owning handle: load either returns an open module or throws, and
 * symbol lookups go through the SharedLibrary the handle holds.
 */
#include "platform/bus/WireModule.h"

#include "platform/bus/WireException.h"
#include "platform/system/SharedLibrary.h"

#include <utility>

std::unique_ptr<WireModule> WireModule::load(const std::string& path) {
    std::string reason;
    std::unique_ptr<Tess::Platform::SharedLibrary> library = Tess::Platform::SharedLibrary::load(path, reason);
    if (library == nullptr) {
        throw WireException("cannot load module " + path + ": " + (reason.empty() ? "unknown error" : reason));
    }
    return std::unique_ptr<WireModule>(new WireModule(path, std::move(library)));
}

WireModule::WireModule(std::string path, std::unique_ptr<Tess::Platform::SharedLibrary> library)
    : path_(std::move(path)), library_(std::move(library)) {}

// Defined here because the header only forward-declares SharedLibrary, and destroying the
// unique_ptr needs the complete type.
WireModule::~WireModule() = default;

void* WireModule::symbol(const char* name) const {
    return library_->symbol(name);
}
