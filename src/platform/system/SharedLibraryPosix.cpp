/*
 * Wraps the dynamic loader: load() turns a dlopen handle into an object, symbol() searches through
 * that handle, and the destructor gives it back, so addresses obtained must not outlive the
 * object. The free functions find the file behind a code address or the running program.
 */
#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

namespace Tess::Platform {

std::unique_ptr<SharedLibrary> SharedLibrary::load(const std::string& path, std::string& error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "unknown error";
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary()
{
    dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) const
{
    return dlsym(handle_, name);
}

bool moduleFileOf(const void* address, std::string& path)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return false;
    path = info.dli_fname;
    return true;
}

bool programFile(std::string& path)
{
    char buffer[4096];
    // readlink adds no terminating zero, so the returned length alone marks the end.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return false;
    path.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

std::string libraryFileName(const std::string& name)
{
    return "lib" + name + ".so";
}

} // namespace Tess::Platform
