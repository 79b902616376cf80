#include "platform/bus/WireModule.h"

#include "platform/bus/WireException.h"

#include <dlfcn.h>

#include <utility>

std::unique_ptr<WireModule> WireModule::load(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw WireException("cannot load module " + path + ": " + (reason != nullptr ? reason : "unknown error"));
    }
    return std::unique_ptr<WireModule>(new WireModule(path, handle));
}

WireModule::WireModule(std::string path, void* handle) : path_(std::move(path)), handle_(handle) {}

WireModule::~WireModule() {
    dlclose(handle_);
}

void* WireModule::symbol(const char* name) const {
    return dlsym(handle_, name);
}
