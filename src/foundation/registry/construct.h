// How the registry builds values from arguments: through a matching constructor when the type has one, else with
// braces, so plain aggregates take their fields in order (`emplace<Name>(e, "a", "|a")`).
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Quorvel::Ecs::detail {

template <class T, class... A> T* constructAt(T* where, A&&... args) {
    if constexpr (std::is_constructible_v<T, A...>) {
        return std::construct_at(where, std::forward<A>(args)...);
    } else {
        return ::new (static_cast<void*>(where)) T{std::forward<A>(args)...};
    }
}

template <class T, class... A> T makeValue(A&&... args) {
    if constexpr (std::is_constructible_v<T, A...>) {
        return T(std::forward<A>(args)...);
    } else {
        return T{std::forward<A>(args)...};
    }
}

template <class T, class... A> std::unique_ptr<T> makeUnique(A&&... args) {
    if constexpr (std::is_constructible_v<T, A...>) {
        return std::make_unique<T>(std::forward<A>(args)...);
    } else {
        return std::unique_ptr<T>(new T{std::forward<A>(args)...});
    }
}

} // namespace Quorvel::Ecs::detail
