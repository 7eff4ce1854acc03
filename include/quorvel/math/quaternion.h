// Rotation quaternions: a vector part (x, y, z) and a scalar part w, stored in that order; default construction
// gives the identity (0, 0, 0, 1). A product p * q applies q first. transformVector rotates by q * v * q^-1 with the
// true inverse, so a quaternion of any non-zero length rotates without scaling; the *Normalized forms assume unit
// length and do not check it. Nothing here normalises implicitly.
#pragma once

#include <quorvel/math/angle.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <cmath>
#include <cstddef>

namespace Quorvel::Math {

template <class T> class Quaternion {
public:
    constexpr Quaternion() = default;
    constexpr Quaternion(const Vector<3, T>& vector, T scalar) : _vector{vector}, _scalar{scalar} {}
    constexpr explicit Quaternion(const Vector<3, T>& vector) : _vector{vector}, _scalar{T(0)} {}
    template <class U>
    constexpr explicit Quaternion(const Quaternion<U>& other)
        : _vector{Vector<3, T>{other.vector()}}, _scalar{static_cast<T>(other.scalar())} {}

    // A right-handed rotation by the angle about a unit axis.
    static Quaternion rotation(Rad<T> angle, const Vector<3, T>& normalizedAxis) {
        const T half = T(0.5) * T(angle);
        return {normalizedAxis * std::sin(half), std::cos(half)};
    }

    // The shortest rotation turning one unit direction onto another. For opposite directions any half turn
    // would do; the axis is taken perpendicular to the first direction, from X unless that is parallel to it.
    static Quaternion rotation(const Vector<3, T>& normalizedFrom, const Vector<3, T>& normalizedTo) {
        const T d = dot(normalizedFrom, normalizedTo);
        if (d > T(1) - epsilon<T>())
            return {};
        if (d < T(-1) + epsilon<T>()) {
            Vector<3, T> axis = cross(Vector<3, T>::xAxis(), normalizedFrom);
            if (axis.lengthSquared() < epsilon<T>())
                axis = cross(Vector<3, T>::yAxis(), normalizedFrom);
            return Quaternion{axis.normalized(), T(0)};
        }
        const T s = std::sqrt(T(2) * (T(1) + d));
        return {cross(normalizedFrom, normalizedTo) / s, T(0.5) * s};
    }

    // Used with reflectVector: q * v * q mirrors v in the plane with this unit normal.
    static constexpr Quaternion reflection(const Vector<3, T>& normal) { return Quaternion{normal, T(0)}; }

    // From the trace when it is positive, otherwise from the largest diagonal element, so that the square root
    // taken is never of a small number. The matrix is not checked for orthogonality.
    static Quaternion fromMatrix(const Matrix<3, T>& m) {
        const T trace = m[0][0] + m[1][1] + m[2][2];
        if (trace > T(0)) {
            const T s = std::sqrt(trace + T(1));
            const T f = T(0.5) / s;
            return {{(m[1][2] - m[2][1]) * f, (m[2][0] - m[0][2]) * f, (m[0][1] - m[1][0]) * f}, T(0.5) * s};
        }
        std::size_t i = 0;
        if (m[1][1] > m[0][0])
            i = 1;
        if (m[2][2] > m[i][i])
            i = 2;
        const std::size_t j = (i + 1) % 3;
        const std::size_t k = (j + 1) % 3;
        const T s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + T(1));
        const T f = s == T(0) ? T(0) : T(0.5) / s;
        Vector<3, T> v;
        v[i] = T(0.5) * s;
        v[j] = (m[i][j] + m[j][i]) * f;
        v[k] = (m[i][k] + m[k][i]) * f;
        return {v, (m[j][k] - m[k][j]) * f};
    }

    constexpr Vector<3, T>& vector() { return _vector; }
    constexpr const Vector<3, T>& vector() const { return _vector; }
    constexpr T& scalar() { return _scalar; }
    constexpr T scalar() const { return _scalar; }
    constexpr T& x() { return _vector[0]; }
    constexpr T x() const { return _vector[0]; }
    constexpr T& y() { return _vector[1]; }
    constexpr T y() const { return _vector[1]; }
    constexpr T& z() { return _vector[2]; }
    constexpr T z() const { return _vector[2]; }
    constexpr T& w() { return _scalar; }
    constexpr T w() const { return _scalar; }

    constexpr T lengthSquared() const { return _vector.lengthSquared() + _scalar * _scalar; }
    T length() const { return T(std::sqrt(lengthSquared())); }
    Quaternion normalized() const { return *this / length(); }
    bool isNormalized() const { return std::abs(lengthSquared() - T(1)) < T(2) * epsilon<T>(); }
    constexpr Quaternion conjugated() const { return {-_vector, _scalar}; }
    constexpr Quaternion inverted() const { return conjugated() / lengthSquared(); }
    constexpr Quaternion invertedNormalized() const { return conjugated(); }

    // Angle and axis of a unit quaternion; the axis of the identity is not finite.
    Rad<T> angle() const { return Rad<T>{T(2) * std::acos(_scalar)}; }
    Vector<3, T> axis() const { return _vector / std::sqrt(T(1) - _scalar * _scalar); }

    // The rotation matrix, from the quaternion as it is (not normalised first).
    constexpr Matrix<3, T> toMatrix() const {
        const T x = _vector[0], y = _vector[1], z = _vector[2], w = _scalar;
        return {{T(1) - T(2) * (y * y + z * z), T(2) * (x * y + z * w), T(2) * (x * z - y * w)},
                {T(2) * (x * y - z * w), T(1) - T(2) * (x * x + z * z), T(2) * (y * z + x * w)},
                {T(2) * (x * z + y * w), T(2) * (y * z - x * w), T(1) - T(2) * (x * x + y * y)}};
    }

    // q * (v, 0) * q^-1 expanded: v (w^2 - u.u) + 2 u (u.v) + 2 w (u x v), divided by |q|^2.
    constexpr Vector<3, T> transformVector(const Vector<3, T>& v) const {
        const T uu = _vector.lengthSquared();
        const Vector<3, T> r =
            v * (_scalar * _scalar - uu) + _vector * (T(2) * dot(_vector, v)) + cross(_vector, v) * (T(2) * _scalar);
        return r / (uu + _scalar * _scalar);
    }
    constexpr Vector<3, T> transformVectorNormalized(const Vector<3, T>& v) const {
        const Vector<3, T> t = T(2) * cross(_vector, v);
        return v + _scalar * t + cross(_vector, t);
    }
    // The vector part of q * (v, 0) * q.
    constexpr Vector<3, T> reflectVector(const Vector<3, T>& v) const {
        return (*this * Quaternion{v} * *this).vector();
    }

    constexpr Quaternion operator-() const { return {-_vector, -_scalar}; }
    constexpr Quaternion& operator+=(const Quaternion& other) {
        _vector += other._vector;
        _scalar += other._scalar;
        return *this;
    }
    constexpr Quaternion& operator-=(const Quaternion& other) {
        _vector -= other._vector;
        _scalar -= other._scalar;
        return *this;
    }
    constexpr Quaternion& operator*=(T factor) {
        _vector *= factor;
        _scalar *= factor;
        return *this;
    }
    constexpr Quaternion& operator/=(T divisor) {
        _vector /= divisor;
        _scalar /= divisor;
        return *this;
    }

    friend constexpr Quaternion operator+(Quaternion a, const Quaternion& b) { return a += b; }
    friend constexpr Quaternion operator-(Quaternion a, const Quaternion& b) { return a -= b; }
    friend constexpr Quaternion operator*(Quaternion a, T factor) { return a *= factor; }
    friend constexpr Quaternion operator*(T factor, Quaternion a) { return a *= factor; }
    friend constexpr Quaternion operator/(Quaternion a, T divisor) { return a /= divisor; }
    // Hamilton product (u, s)(v, t) = (s v + t u + u x v, s t - u.v).
    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a._scalar * b._vector + b._scalar * a._vector + cross(a._vector, b._vector),
                a._scalar * b._scalar - dot(a._vector, b._vector)};
    }
    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;

private:
    Vector<3, T> _vector{};
    T _scalar{T(1)};
};

template <class T> constexpr T dot(const Quaternion<T>& a, const Quaternion<T>& b) {
    return dot(a.vector(), b.vector()) + a.scalar() * b.scalar();
}

namespace Implementation {
// Quaternions this close to parallel make sin(theta) vanish; a straight blend is then exact to rounding.
template <class T> constexpr T slerpThreshold() {
    return T(1) - epsilon<T>();
}
} // namespace Implementation

// Spherical interpolation of two unit quaternions along the arc between them as given, which may be the long way
// round when their dot product is negative. Antipodal inputs (the same rotation) have no defined arc.
template <class T> Quaternion<T> slerp(const Quaternion<T>& normalizedA, const Quaternion<T>& normalizedB, T t) {
    const T d = dot(normalizedA, normalizedB);
    if (d >= Implementation::slerpThreshold<T>())
        return (T(1) - t) * normalizedA + t * normalizedB;
    const T theta = std::acos(d);
    return (std::sin((T(1) - t) * theta) * normalizedA + std::sin(t * theta) * normalizedB) / std::sin(theta);
}

// Spherical interpolation along the shorter arc: when the dot product is negative the first quaternion is
// negated (same rotation, other hemisphere). Nearly equal inputs are blended linearly, without normalising.
template <class T>
Quaternion<T> slerpShortestPath(const Quaternion<T>& normalizedA, const Quaternion<T>& normalizedB, T t) {
    const T d = dot(normalizedA, normalizedB);
    const Quaternion<T> a = d < T(0) ? -normalizedA : normalizedA;
    if (std::abs(d) >= Implementation::slerpThreshold<T>())
        return (T(1) - t) * a + t * normalizedB;
    const T theta = std::acos(std::abs(d));
    return (std::sin((T(1) - t) * theta) * a + std::sin(t * theta) * normalizedB) / std::sin(theta);
}

using Quaterniond = Quaternion<double>;

} // namespace Quorvel::Math
