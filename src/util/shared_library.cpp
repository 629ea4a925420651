/*
 * Loads a library with dlopen and looks up its symbols, keeping the first failure as text.
 */
#include "util/shared_library.h"

#include <dlfcn.h>

namespace glide::util {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : soname_ + " cannot be loaded";
    }
}

void* SharedLibrary::address(const char* name) {
    if (handle_ == nullptr) {
        return nullptr;
    }
    void* found = ::dlsym(handle_, name);
    // Only the first missing symbol is recorded; later lookups still run and keep that message.
    if (found == nullptr && error_.empty()) {
        error_ = soname_ + " has no " + name;
    }
    return found;
}

} // namespace glide::util
