// Element by element comparisons of the maths value types within a tolerance. A failure names the first element
// outside it (by column and row for a matrix) and prints both values whole. Not-a-number is never near anything.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

namespace QvTest {

inline constexpr double kNear = 1e-12;

namespace Detail {

template <class T> std::string text(const T* values, std::size_t count) {
    std::ostringstream out;
    out.precision(17);
    out << "(";
    for (std::size_t i = 0; i < count; ++i)
        out << (i == 0 ? "" : ", ") << values[i];
    out << ")";
    return out.str();
}

// The index of the first of `count` values further than the tolerance from the expected one, or `count`.
template <class T> std::size_t firstApart(const T* actual, const T* expected, std::size_t count, double tolerance) {
    for (std::size_t i = 0; i < count; ++i)
        if (!(std::abs(static_cast<double>(actual[i]) - static_cast<double>(expected[i])) <= tolerance))
            return i;
    return count;
}

} // namespace Detail

template <std::size_t N, class T>
::testing::AssertionResult near(const Quorvel::Math::Vector<N, T>& actual, const Quorvel::Math::Vector<N, T>& expected,
                                double tolerance = kNear) {
    const std::size_t i = Detail::firstApart(actual.data(), expected.data(), N, tolerance);
    if (i == N)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "element " << i << " is " << actual.data()[i] << ", expected "
                                         << expected.data()[i] << ": " << Detail::text(actual.data(), N)
                                         << " != " << Detail::text(expected.data(), N);
}

// Columns are printed one after the other, as data() holds them.
template <std::size_t N, class T>
::testing::AssertionResult near(const Quorvel::Math::Matrix<N, T>& actual, const Quorvel::Math::Matrix<N, T>& expected,
                                double tolerance = kNear) {
    const std::size_t i = Detail::firstApart(actual.data(), expected.data(), N * N, tolerance);
    if (i == N * N)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "column " << i / N << " row " << i % N << " is " << actual.data()[i]
                                         << ", expected " << expected.data()[i] << ": "
                                         << Detail::text(actual.data(), N * N)
                                         << " != " << Detail::text(expected.data(), N * N);
}

// The vector part, then the scalar.
template <class T>
::testing::AssertionResult near(const Quorvel::Math::Quaternion<T>& actual,
                                const Quorvel::Math::Quaternion<T>& expected, double tolerance = kNear) {
    return near(Quorvel::Math::Vector4<T>{actual.vector(), actual.scalar()},
                Quorvel::Math::Vector4<T>{expected.vector(), expected.scalar()}, tolerance);
}

// The same rotation within the tolerance: q and -q are one rotation.
template <class T>
::testing::AssertionResult sameRotation(const Quorvel::Math::Quaternion<T>& actual,
                                        const Quorvel::Math::Quaternion<T>& expected, double tolerance = kNear) {
    return near(dot(actual, expected) < T(0) ? -actual : actual, expected, tolerance);
}

// For call sites that check several values in a row and want each failure reported where it was found.
template <class V> void expectNear(const V& actual, const std::type_identity_t<V>& expected, double tolerance = kNear) {
    EXPECT_TRUE(near(actual, expected, tolerance));
}

} // namespace QvTest
