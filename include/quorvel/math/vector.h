// Fixed-size vectors of two, three or four components of any arithmetic type, stored contiguously in x, y, z, w
// order. Default construction gives the zero vector. Equality is exact (see fuzzy.h for tolerant comparison), and
// arithmetic follows IEEE rules without guards: normalized() of a zero vector has NaN components.
#pragma once

#include <cmath>
#include <cstddef>

namespace Quorvel::Math {

// The tolerance of the maths types' near-equality tests: a few units of rounding at the precision of T.
template <class T> constexpr T epsilon() {
    // The choice goes by the size of T alone: long double also gets 1e-14, and for an integer T
    // either constant converts to 0.
    return sizeof(T) >= sizeof(double) ? T(1e-14) : T(1e-5);
}

template <std::size_t N, class T> class Vector {
    static_assert(N >= 2 && N <= 4, "vectors have two, three or four components");

public:
    constexpr Vector() = default;
    // Explicit, so a scalar does not turn into a vector unasked: adding 2.0 to a Vector3d does not
    // compile, adding Vector3d{2.0} does.
    constexpr explicit Vector(T value) {
        forEach([&](std::size_t i) { _data[i] = value; });
    }
    constexpr Vector(T x, T y) requires(N == 2) : _data{x, y} {}
    constexpr Vector(T x, T y, T z) requires(N == 3) : _data{x, y, z} {}
    constexpr Vector(T x, T y, T z, T w) requires(N == 4) : _data{x, y, z, w} {}
    constexpr Vector(const Vector<2, T>& xy, T z) requires(N == 3) : _data{xy[0], xy[1], z} {}
    // Not explicit, so a braced pair works where a vector is expected: Matrix::translation()
    // assigns its last column from {t, T(1)} this way.
    constexpr Vector(const Vector<3, T>& xyz, T w) requires(N == 4) : _data{xyz[0], xyz[1], xyz[2], w} {}
    // The cast may lose information, so the conversion has to be spelled out: 2.7 becomes 2 in a
    // Vector2i.
    template <class U> constexpr explicit Vector(const Vector<N, U>& other) {
        forEach([&](std::size_t i) { _data[i] = static_cast<T>(other[i]); });
    }

    static constexpr Vector xAxis(T length = T(1)) { return axis(0, length); }
    static constexpr Vector yAxis(T length = T(1)) { return axis(1, length); }
    static constexpr Vector zAxis(T length = T(1)) requires(N >= 3) { return axis(2, length); }
    // The other components are 1 here, but 0 in the axis functions: with N == 3, xScale(3) is (3,
    // 1, 1) and xAxis(3) is (3, 0, 0).
    static constexpr Vector xScale(T scale) { return scaleAlong(0, scale); }
    static constexpr Vector yScale(T scale) { return scaleAlong(1, scale); }
    static constexpr Vector zScale(T scale) requires(N >= 3) { return scaleAlong(2, scale); }

    static constexpr std::size_t size() { return N; }
    constexpr T* data() { return _data; }
    constexpr const T* data() const { return _data; }
    // The index is not checked and must be below N.
    constexpr T& operator[](std::size_t i) { return _data[i]; }
    constexpr const T& operator[](std::size_t i) const { return _data[i]; }

    constexpr T& x() { return _data[0]; }
    constexpr T x() const { return _data[0]; }
    constexpr T& y() { return _data[1]; }
    constexpr T y() const { return _data[1]; }
    constexpr T& z() requires(N >= 3) { return _data[2]; }
    constexpr T z() const requires(N >= 3) { return _data[2]; }
    constexpr T& w() requires(N == 4) { return _data[3]; }
    constexpr T w() const requires(N == 4) { return _data[3]; }
    constexpr Vector<2, T> xy() const requires(N >= 3) { return {_data[0], _data[1]}; }
    constexpr Vector<3, T> xyz() const requires(N == 4) { return {_data[0], _data[1], _data[2]}; }

    // dot() is declared only after the class; the call still resolves because its arguments depend
    // on the template parameters, which defers the lookup to instantiation.
    constexpr T lengthSquared() const { return dot(*this, *this); }
    T length() const { return T(std::sqrt(lengthSquared())); }
    // One division, then a product per component. For a zero vector the reciprocal is infinite,
    // and 0 times infinity gives the NaN. T must be a floating type: a Vector2i (3, 4) has length
    // 5, 1 / 5 is 0, and the result is (0, 0).
    Vector normalized() const { return *this * (T(1) / length()); }

    constexpr Vector operator-() const {
        Vector result;
        forEach([&](std::size_t i) { result._data[i] = -_data[i]; });
        return result;
    }
    constexpr Vector& operator+=(const Vector& other) {
        forEach([&](std::size_t i) { _data[i] += other._data[i]; });
        return *this;
    }
    constexpr Vector& operator-=(const Vector& other) {
        forEach([&](std::size_t i) { _data[i] -= other._data[i]; });
        return *this;
    }
    constexpr Vector& operator*=(const Vector& other) {
        forEach([&](std::size_t i) { _data[i] *= other._data[i]; });
        return *this;
    }
    constexpr Vector& operator/=(const Vector& other) {
        forEach([&](std::size_t i) { _data[i] /= other._data[i]; });
        return *this;
    }
    // The factor is taken by value, so v *= v[0] uses the original component throughout: (2, 3)
    // becomes (4, 6). Through a reference the second step would already see 4 and give 12.
    constexpr Vector& operator*=(T factor) {
        forEach([&](std::size_t i) { _data[i] *= factor; });
        return *this;
    }
    // Divides each component instead of multiplying by a reciprocal, which keeps integers usable:
    // (6, 9) / 3 is (2, 3), while 1 / 3 would be 0.
    constexpr Vector& operator/=(T divisor) {
        forEach([&](std::size_t i) { _data[i] /= divisor; });
        return *this;
    }

    friend constexpr Vector operator+(Vector a, const Vector& b) { return a += b; }
    friend constexpr Vector operator-(Vector a, const Vector& b) { return a -= b; }
    // Component by component: (1, 2) * (3, 4) is (3, 8), whereas dot() of the two gives 11.
    friend constexpr Vector operator*(Vector a, const Vector& b) { return a *= b; }
    friend constexpr Vector operator/(Vector a, const Vector& b) { return a /= b; }
    friend constexpr Vector operator*(Vector a, T factor) { return a *= factor; }
    friend constexpr Vector operator*(T factor, Vector a) { return a *= factor; }
    friend constexpr Vector operator/(Vector a, T divisor) { return a /= divisor; }
    friend constexpr Vector operator/(T dividend, const Vector& v) {
        Vector result;
        forEach([&](std::size_t i) { result._data[i] = dividend / v._data[i]; });
        return result;
    }
    friend constexpr bool operator==(const Vector&, const Vector&) = default;

private:
    // Unrolled by hand rather than looped: at -O2 the loops stay loops and components go through memory.
    template <class F> static constexpr void forEach(F&& f) {
        // The first two calls need no test because N is at least 2; the others are discarded at
        // compile time when N is too small, so no index reaches past _data.
        f(0);
        f(1);
        if constexpr (N > 2)
            f(2);
        if constexpr (N > 3)
            f(3);
    }
    static constexpr Vector axis(std::size_t i, T length) {
        Vector v;
        v._data[i] = length;
        return v;
    }
    static constexpr Vector scaleAlong(std::size_t i, T scale) {
        Vector v{T(1)};
        v._data[i] = scale;
        return v;
    }

    // This initialiser supplies the zeros of the defaulted constructor, and axis() relies on them
    // because it sets a single component.
    T _data[N]{};
};

template <std::size_t N, class T> constexpr T dot(const Vector<N, T>& a, const Vector<N, T>& b) {
    T sum = a[0] * b[0] + a[1] * b[1];
    if constexpr (N > 2)
        sum += a[2] * b[2];
    if constexpr (N > 3)
        sum += a[3] * b[3];
    return sum;
}

// Right-handed: cross(xAxis, yAxis) is zAxis.
template <class T> constexpr Vector<3, T> cross(const Vector<3, T>& a, const Vector<3, T>& b) {
    // Parallel inputs give zero up to rounding, which Quaternion::rotation() tests for when
    // choosing a half-turn axis. Swapping a and b flips the sign, so argument order matters in
    // Matrix::lookAt().
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

template <class T> using Vector2 = Vector<2, T>;
template <class T> using Vector3 = Vector<3, T>;
template <class T> using Vector4 = Vector<4, T>;

using Vector2d = Vector2<double>;
using Vector2f = Vector2<float>;
using Vector2i = Vector2<int>;
using Vector3d = Vector3<double>;
using Vector3f = Vector3<float>;
using Vector4d = Vector4<double>;

} // namespace Quorvel::Math
