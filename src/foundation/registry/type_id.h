// Per-type identifiers shared by every module of the process. The core library, a Python module and a host may each
// instantiate the registry templates; they agree on a type's identifier because it is interned by the type's name in
// one table inside the core library. Each module caches the result per type, so a lookup is a vector index.
//
// Types without a linkage name (anonymous namespaces, lambdas, unnamed structs) are interned per module and per type
// instead, since two of them may print the same name. Two distinct named types of the same spelling in one program
// would violate the one-definition rule anyway.
#pragma once

#include <quorvel/export.h>

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Quorvel::Ecs {

namespace detail {

template <class T> constexpr std::string_view prettyName() noexcept {
    constexpr std::string_view full = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr std::size_t start = full.find(marker) + marker.size();
    constexpr std::size_t semicolon = full.find(';', start);
    constexpr std::size_t end = semicolon == std::string_view::npos ? full.rfind(']') : semicolon;
    return full.substr(start, end - start);
}

constexpr bool hasLinkageName(std::string_view name) noexcept {
    for (std::string_view local : {"{anonymous}", "(anonymous", "<lambda", "(lambda", "<unnamed", "(unnamed"}) {
        if (name.find(local) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Its address is distinct for every type within one module.
template <class T> struct TypeAnchor { static constexpr char value = 0; };

// The one table of the process. `anchor` is null for a named type, else an address unique to the type in the
// calling module. Thread-safe, though the registry itself is not.
QV_EXPORT std::uint32_t internType(std::string_view name, const void* anchor);

template <class T> std::uint32_t typeIndexOf() {
    static const std::uint32_t index =
        internType(prettyName<T>(), hasLinkageName(prettyName<T>()) ? nullptr : &TypeAnchor<T>::value);
    return index;
}

} // namespace detail

// The type's name as the compiler spells it, for messages.
template <class T> constexpr std::string_view typeName() noexcept {
    return detail::prettyName<T>();
}

// A small dense integer, the same for T in every module of the process; const and references are ignored.
template <class T> std::uint32_t typeIndex() {
    return detail::typeIndexOf<std::remove_cvref_t<T>>();
}

} // namespace Quorvel::Ecs
