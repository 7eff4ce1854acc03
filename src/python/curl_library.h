// libcurl's entry points, loaded with the library the first time a request needs them. Most processes never make an
// HTTPS request, and libcurl brings some thirty libraries with it (TLS, LDAP, Kerberos, SSH, IDN), whose loading and
// relocation would otherwise be a large part of every start-up. The library is loaded once per process, on any
// thread, and never unloaded: its global state and its threads' keys must stay valid for the process's life.
#pragma once

#include <curl/curl.h>

namespace Quorvel::Https::detail {

struct CurlLibrary {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL* handle);
    CURLcode (*easyGetinfo)(CURL* handle, CURLINFO info, ...);
    void (*easyCleanup)(CURL* handle);
    const char* (*easyStrerror)(CURLcode code);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
};

// The loaded entry points; throws std::runtime_error ("libcurl could not be loaded: <the loader's reason>") when
// the library or one of them is missing, on this call and every later one.
const CurlLibrary& curlLibrary();

} // namespace Quorvel::Https::detail
