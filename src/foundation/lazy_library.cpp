#include "foundation/lazy_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace Quorvel::LazyLibrary {

void* open(const char* fileName, std::string_view what) {
    // Local: its symbols never stand in for a host's own copy of the same library, nor the host's for its.
    void* library = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = ::dlerror();
        throw std::runtime_error(std::string(what) +
                                 " could not be loaded: " + (reason != nullptr ? reason : fileName));
    }
    return library;
}

void* entry(void* library, const char* name, std::string_view what) {
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string(what) + " could not be loaded: " + name + " is missing");
    return symbol;
}

} // namespace Quorvel::LazyLibrary
