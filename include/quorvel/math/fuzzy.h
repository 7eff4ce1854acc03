// Tolerant equality of numbers and of the maths value types, element by element. A pair is equal when identical;
// near zero (either side zero, or the difference itself tiny) the absolute difference must stay below epsilon,
// elsewhere the difference relative to the sum of magnitudes. Epsilon is 1e-14 for double and 1e-5 for float;
// integers compare exactly.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace Quorvel::Math {

template <class T>
requires std::is_arithmetic_v<T>
bool fuzzyEqual(T a, T b) {
    if constexpr (std::floating_point<T>) {
        if (a == b)
            return true;
        const T difference = std::abs(a - b);
        if (a == T(0) || b == T(0) || difference < epsilon<T>())
            return difference < epsilon<T>();
        return difference / (std::abs(a) + std::abs(b)) < epsilon<T>();
    } else {
        return a == b;
    }
}

template <std::size_t N, class T> bool fuzzyEqual(const Vector<N, T>& a, const Vector<N, T>& b) {
    for (std::size_t i = 0; i < N; ++i)
        if (!fuzzyEqual(a[i], b[i]))
            return false;
    return true;
}

template <std::size_t N, class T> bool fuzzyEqual(const Matrix<N, T>& a, const Matrix<N, T>& b) {
    for (std::size_t c = 0; c < N; ++c)
        if (!fuzzyEqual(a[c], b[c]))
            return false;
    return true;
}

template <class T> bool fuzzyEqual(const Quaternion<T>& a, const Quaternion<T>& b) {
    return fuzzyEqual(a.vector(), b.vector()) && fuzzyEqual(a.scalar(), b.scalar());
}

} // namespace Quorvel::Math
