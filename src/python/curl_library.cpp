/*
 * Opens libcurl on the first request for its entry points, resolves each needed function into a
 * table, and keeps the outcome, good or bad, for the rest of the process.
 */
#include "python/curl_library.h"

#include "foundation/lazy_library.h"

#include <stdexcept>
#include <string>

namespace Quorvel::Https::detail {

namespace {

// The library's name for as long as its interface has been version 4 (since 2006).
constexpr const char* kFileName = "libcurl.so.4";
constexpr std::string_view kWhat = "libcurl";

struct Loaded {
    CurlLibrary entries{};
    std::string error;
};

Loaded load() {
    Loaded loaded;
    try {
        using LazyLibrary::resolve;
        void* library = LazyLibrary::open(kFileName, kWhat);
        CurlLibrary& c = loaded.entries;
        resolve(library, "curl_global_init", c.globalInit, kWhat);
        resolve(library, "curl_easy_init", c.easyInit, kWhat);
        resolve(library, "curl_easy_setopt", c.easySetopt, kWhat);
        resolve(library, "curl_easy_perform", c.easyPerform, kWhat);
        resolve(library, "curl_easy_getinfo", c.easyGetinfo, kWhat);
        resolve(library, "curl_easy_cleanup", c.easyCleanup, kWhat);
        resolve(library, "curl_easy_strerror", c.easyStrerror, kWhat);
        resolve(library, "curl_slist_append", c.slistAppend, kWhat);
        resolve(library, "curl_slist_free_all", c.slistFreeAll, kWhat);
    } catch (const std::runtime_error& error) {
        // Replacing the whole value drops any pointers resolved before the failure, so an error is
        // never stored beside a half-filled table.
        loaded = Loaded{CurlLibrary{}, error.what()};
    }
    return loaded;
}

} // namespace

const CurlLibrary& curlLibrary() {
    // load returns its error as text because an exception leaving this initialiser would leave the
    // static unset, and the next call would try to load again.
    static const Loaded loaded = load();
    if (!loaded.error.empty())
        throw std::runtime_error(loaded.error);
    return loaded.entries;
}

} // namespace Quorvel::Https::detail
