// Per-type identifiers shared by every module of the process. The core library, a Python module and a host may each
// instantiate the registry templates; they agree on a type's identifier because it is interned by the type's name in
// one table inside the core library. Each module caches the result per type, so a lookup is a vector index.
//
// Types without a linkage name (anonymous namespaces, lambdas, unnamed structs) are interned per module and per type
// instead, since two of them may print the same name. Two distinct named types of the same spelling in one program
// would violate the one-definition rule anyway.
#pragma once

#include <quorvel/export.h>

#include <atomic>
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

inline constexpr std::uint32_t kUnsetTypeIndex = 0xffffffffu;

// One type's index as this module cached it. Constant-initialised, so a lookup reads it without the guard of a
// function-local static, and static initialisers of any unit may look types up. Atomic because interning may happen
// on any thread: a relaxed load is a plain load, and threads that intern the same type store the same index.
template <class T> struct TypeIndexCache { static inline std::atomic<std::uint32_t> value{kUnsetTypeIndex}; };

// A type's first lookup in this module, out of line so that every other one stays a load and a test.
template <class T> [[gnu::noinline, gnu::cold]] std::uint32_t internOnce() {
    const std::uint32_t index =
        internType(prettyName<T>(), hasLinkageName(prettyName<T>()) ? nullptr : &TypeAnchor<T>::value);
    TypeIndexCache<T>::value.store(index, std::memory_order_relaxed);
    return index;
}

// Inlined into every component and context lookup.
template <class T> [[gnu::always_inline]] inline std::uint32_t typeIndexOf() {
    const std::uint32_t index = TypeIndexCache<T>::value.load(std::memory_order_relaxed);
    return index != kUnsetTypeIndex ? index : internOnce<T>();
}

} // namespace detail

// The type's name as the compiler spells it, for messages.
template <class T> constexpr std::string_view typeName() noexcept {
    return detail::prettyName<T>();
}

// A small dense integer, the same for T in every module of the process; const and references are ignored.
template <class T> [[gnu::always_inline]] inline std::uint32_t typeIndex() {
    return detail::typeIndexOf<std::remove_cvref_t<T>>();
}

} // namespace Quorvel::Ecs
