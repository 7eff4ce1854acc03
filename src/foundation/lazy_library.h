// Shared libraries the core loads the first time it needs them rather than at start-up: a library whose work a
// process may never ask for (HTTPS requests, zip archives) costs its loading and relocation, and that of everything
// it depends on, only in the processes that use it. A loaded library is never unloaded. Any thread.
#pragma once

#include <string_view>

namespace Quorvel::LazyLibrary {

// Loads the library by its versioned file name (the name its runtime package installs) with its symbols kept to
// itself, or throws std::runtime_error "<what> could not be loaded: <the loader's reason>".
void* open(const char* fileName, std::string_view what);

// An entry point of an opened library, or throws std::runtime_error "<what> could not be loaded: <name> is missing".
void* entry(void* library, const char* name, std::string_view what);

template <class Function> void resolve(void* library, const char* name, Function& function, std::string_view what) {
    function = reinterpret_cast<Function>(entry(library, name, what));
}

} // namespace Quorvel::LazyLibrary
