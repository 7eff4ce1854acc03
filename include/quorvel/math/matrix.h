// Square 3x3 and 4x4 matrices, column-major: m[col][row], and data() points at the N*N values column after column.
// Default construction gives the identity. A point transforms as M * p, so in A * B the transform B applies first.
// Matrix4 adds the affine builders and readers (translation, rotation, scaling, look-at, projections) for a
// transform laid out as translation * rotation * scale, with the translation in column 3.
#pragma once

#include <quorvel/math/angle.h>
#include <quorvel/math/vector.h>

#include <cmath>
#include <cstddef>

namespace Quorvel::Math {

template <std::size_t N, class T> class Matrix {
    static_assert(N == 3 || N == 4, "only 3x3 and 4x4 matrices exist");

public:
    using Column = Vector<N, T>;

    constexpr Matrix() {
        for (std::size_t i = 0; i < N; ++i)
            _columns[i][i] = T(1);
    }
    constexpr Matrix(const Column& c0, const Column& c1, const Column& c2) requires(N == 3) : _columns{c0, c1, c2} {}
    constexpr Matrix(const Column& c0, const Column& c1, const Column& c2, const Column& c3) requires(N == 4)
        : _columns{c0, c1, c2, c3} {}
    template <class U> constexpr explicit Matrix(const Matrix<N, U>& other) {
        for (std::size_t c = 0; c < N; ++c)
            _columns[c] = Column{other[c]};
    }

    static constexpr Matrix zero() {
        Matrix m;
        m._columns[0][0] = m._columns[1][1] = m._columns[2][2] = T(0);
        if constexpr (N == 4)
            m._columns[3][3] = T(0);
        return m;
    }
    static constexpr Matrix fromDiagonal(const Column& diagonal) {
        Matrix m;
        for (std::size_t i = 0; i < N; ++i)
            m._columns[i][i] = diagonal[i];
        return m;
    }

    constexpr Column& operator[](std::size_t column) { return _columns[column]; }
    constexpr const Column& operator[](std::size_t column) const { return _columns[column]; }
    constexpr T* data() { return _columns[0].data(); }
    constexpr const T* data() const { return _columns[0].data(); }
    constexpr Column row(std::size_t r) const {
        Column result;
        for (std::size_t c = 0; c < N; ++c)
            result[c] = _columns[c][r];
        return result;
    }

    constexpr Matrix transposed() const {
        Matrix result;
        for (std::size_t c = 0; c < N; ++c)
            result._columns[c] = row(c);
        return result;
    }

    constexpr T determinant() const {
        if constexpr (N == 3) {
            return dot(_columns[0], cross(_columns[1], _columns[2]));
        } else {
            const Minors m = minors();
            return m.s[0] * m.c[5] - m.s[1] * m.c[4] + m.s[2] * m.c[3] + m.s[3] * m.c[2] - m.s[4] * m.c[1] +
                   m.s[5] * m.c[0];
        }
    }

    // The adjugate divided by the determinant; a singular matrix gives non-finite elements.
    constexpr Matrix inverted() const {
        if constexpr (N == 3) {
            const Column& a = _columns[0];
            const Column& b = _columns[1];
            const Column& c = _columns[2];
            // The rows of the inverse are the cross products of the column pairs, over the determinant.
            const T inv = T(1) / dot(a, cross(b, c));
            return Matrix{cross(b, c) * inv, cross(c, a) * inv, cross(a, b) * inv}.transposed();
        } else {
            return invertedByMinors();
        }
    }

    // Each column of unit length and all columns mutually perpendicular, within a few units of rounding.
    bool isOrthogonal() const {
        for (std::size_t i = 0; i < N; ++i) {
            if (std::abs(_columns[i].lengthSquared() - T(1)) >= T(2) * epsilon<T>())
                return false;
            for (std::size_t j = i + 1; j < N; ++j)
                if (std::abs(dot(_columns[i], _columns[j])) > epsilon<T>())
                    return false;
        }
        return true;
    }

    static constexpr Matrix translation(const Vector<3, T>& t) requires(N == 4) {
        Matrix m;
        m._columns[3] = {t, T(1)};
        return m;
    }
    static constexpr Matrix scaling(const Vector<3, T>& s) requires(N == 4) { return fromDiagonal({s, T(1)}); }
    // A right-handed rotation by the angle about a unit axis.
    static Matrix rotation(Rad<T> angle, const Vector<3, T>& normalizedAxis) requires(N == 4) {
        const T c = std::cos(T(angle));
        const T s = std::sin(T(angle));
        const T t = T(1) - c;
        const T x = normalizedAxis[0], y = normalizedAxis[1], z = normalizedAxis[2];
        return {{c + x * x * t, x * y * t + z * s, x * z * t - y * s, T(0)},
                {x * y * t - z * s, c + y * y * t, y * z * t + x * s, T(0)},
                {x * z * t + y * s, y * z * t - x * s, c + z * z * t, T(0)},
                {T(0), T(0), T(0), T(1)}};
    }
    static Matrix rotationX(Rad<T> angle) requires(N == 4) {
        const T c = std::cos(T(angle)), s = std::sin(T(angle));
        return {{T(1), T(0), T(0), T(0)}, {T(0), c, s, T(0)}, {T(0), -s, c, T(0)}, {T(0), T(0), T(0), T(1)}};
    }
    static Matrix rotationY(Rad<T> angle) requires(N == 4) {
        const T c = std::cos(T(angle)), s = std::sin(T(angle));
        return {{c, T(0), -s, T(0)}, {T(0), T(1), T(0), T(0)}, {s, T(0), c, T(0)}, {T(0), T(0), T(0), T(1)}};
    }
    static Matrix rotationZ(Rad<T> angle) requires(N == 4) {
        const T c = std::cos(T(angle)), s = std::sin(T(angle));
        return {{c, s, T(0), T(0)}, {-s, c, T(0), T(0)}, {T(0), T(0), T(1), T(0)}, {T(0), T(0), T(0), T(1)}};
    }
    static constexpr Matrix from(const Matrix<3, T>& rotationScaling,
                                 const Vector<3, T>& translation) requires(N == 4) {
        return {
            {rotationScaling[0], T(0)}, {rotationScaling[1], T(0)}, {rotationScaling[2], T(0)}, {translation, T(1)}};
    }
    // A camera placed at eye whose -Z axis looks at target, with Y as close to up as the view allows.
    static Matrix lookAt(const Vector<3, T>& eye, const Vector<3, T>& target, const Vector<3, T>& up) requires(N == 4) {
        const Vector<3, T> back = (eye - target).normalized();
        const Vector<3, T> right = cross(up, back).normalized();
        return {{right, T(0)}, {cross(back, right), T(0)}, {back, T(0)}, {eye, T(1)}};
    }
    // Right-handed view space into OpenGL clip space (depth -1..1). The field of view is horizontal, as the
    // cameras define it; an infinite far plane gives the limit of the finite form.
    static Matrix perspectiveProjection(Rad<T> horizontalFov, T aspectRatio, T nearPlane, T farPlane) requires(N == 4) {
        const T xScale = T(1) / std::tan(T(0.5) * T(horizontalFov));
        Matrix m = zero();
        m._columns[0][0] = xScale;
        m._columns[1][1] = xScale * aspectRatio;
        if (std::isinf(farPlane)) {
            m._columns[2][2] = T(-1);
            m._columns[3][2] = T(-2) * nearPlane;
        } else {
            m._columns[2][2] = (farPlane + nearPlane) / (nearPlane - farPlane);
            m._columns[3][2] = T(2) * farPlane * nearPlane / (nearPlane - farPlane);
        }
        m._columns[2][3] = T(-1);
        return m;
    }
    static constexpr Matrix orthographicProjection(const Vector<2, T>& size, T nearPlane, T farPlane) requires(N == 4) {
        Matrix m;
        m._columns[0][0] = T(2) / size[0];
        m._columns[1][1] = T(2) / size[1];
        m._columns[2][2] = T(2) / (nearPlane - farPlane);
        m._columns[3][2] = (nearPlane + farPlane) / (nearPlane - farPlane);
        return m;
    }

    constexpr Vector<3, T> translation() const requires(N == 4) { return _columns[3].xyz(); }
    constexpr Matrix<3, T> rotationScaling() const requires(N == 4) {
        return {_columns[0].xyz(), _columns[1].xyz(), _columns[2].xyz()};
    }
    // The lengths of the three axes: the scale of a transform without shear.
    Vector<3, T> scaling() const requires(N == 4) {
        return {_columns[0].xyz().length(), _columns[1].xyz().length(), _columns[2].xyz().length()};
    }
    // The normal matrix: the transposed rotation-and-scale block of inverted(), by the very same operations, without
    // computing the inverse's last row and column.
    constexpr Matrix<3, T> invertedTransposedRotationScaling() const requires(N == 4) {
        return inverseByMinors<3>().rotationScaling().transposed();
    }
    // The inverse of a rotation and translation (no scale): transposed rotation, translation turned back.
    constexpr Matrix invertedRigid() const requires(N == 4) {
        const Matrix<3, T> inverseRotation = rotationScaling().transposed();
        return from(inverseRotation, -(inverseRotation * translation()));
    }
    // Affine: the bottom row is taken to be (0, 0, 0, 1). Math::transformPoint divides by w instead.
    constexpr Vector<3, T> transformPoint(const Vector<3, T>& p) const requires(N == 4) {
        return transformVector(p) + _columns[3].xyz();
    }
    constexpr Vector<3, T> transformVector(const Vector<3, T>& v) const requires(N == 4) {
        const auto& c = _columns;
        return {c[0][0] * v[0] + c[1][0] * v[1] + c[2][0] * v[2], c[0][1] * v[0] + c[1][1] * v[1] + c[2][1] * v[2],
                c[0][2] * v[0] + c[1][2] * v[1] + c[2][2] * v[2]};
    }

    constexpr Matrix operator-() const {
        Matrix result;
        for (std::size_t c = 0; c < N; ++c)
            result._columns[c] = -_columns[c];
        return result;
    }
    constexpr Matrix& operator+=(const Matrix& other) {
        for (std::size_t c = 0; c < N; ++c)
            _columns[c] += other._columns[c];
        return *this;
    }
    constexpr Matrix& operator-=(const Matrix& other) {
        for (std::size_t c = 0; c < N; ++c)
            _columns[c] -= other._columns[c];
        return *this;
    }
    constexpr Matrix& operator*=(T factor) {
        for (Column& c : _columns)
            c *= factor;
        return *this;
    }
    constexpr Matrix& operator/=(T divisor) {
        for (Column& c : _columns)
            c /= divisor;
        return *this;
    }
    constexpr Matrix& operator*=(const Matrix& other) { return *this = *this * other; }

    friend constexpr Matrix operator+(Matrix a, const Matrix& b) { return a += b; }
    friend constexpr Matrix operator-(Matrix a, const Matrix& b) { return a -= b; }
    friend constexpr Matrix operator*(Matrix a, T factor) { return a *= factor; }
    friend constexpr Matrix operator*(T factor, Matrix a) { return a *= factor; }
    friend constexpr Matrix operator/(Matrix a, T divisor) { return a /= divisor; }
    // Spelled out per element, each sum still taken column after column from the left: built from whole column
    // temporaries, the product was too large to inline, and every matrix product made four calls of it.
    friend constexpr Column operator*(const Matrix& m, const Column& v) {
        const auto& c = m._columns;
        if constexpr (N == 3) {
            const T v0 = v[0], v1 = v[1], v2 = v[2];
            return {c[0][0] * v0 + c[1][0] * v1 + c[2][0] * v2, c[0][1] * v0 + c[1][1] * v1 + c[2][1] * v2,
                    c[0][2] * v0 + c[1][2] * v1 + c[2][2] * v2};
        } else {
            const T v0 = v[0], v1 = v[1], v2 = v[2], v3 = v[3];
            return {c[0][0] * v0 + c[1][0] * v1 + c[2][0] * v2 + c[3][0] * v3,
                    c[0][1] * v0 + c[1][1] * v1 + c[2][1] * v2 + c[3][1] * v3,
                    c[0][2] * v0 + c[1][2] * v1 + c[2][2] * v2 + c[3][2] * v3,
                    c[0][3] * v0 + c[1][3] * v1 + c[2][3] * v2 + c[3][3] * v3};
        }
    }
    friend constexpr Matrix operator*(const Matrix& a, const Matrix& b) {
        if constexpr (N == 3)
            return {a * b._columns[0], a * b._columns[1], a * b._columns[2]};
        else
            return {a * b._columns[0], a * b._columns[1], a * b._columns[2], a * b._columns[3]};
    }
    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;

private:
    // The 2x2 minors of rows 0-1 (s) and rows 2-3 (c) over the six column pairs, ordered so that s[i] and
    // c[5 - i] are complementary: the Laplace expansion by complementary minors.
    struct Minors {
        T s[6];
        T c[6];
    };
    constexpr Minors minors() const requires(N == 4) {
        const auto& m = _columns;
        const auto pair = [&m](std::size_t r0, std::size_t r1, std::size_t c0, std::size_t c1) {
            return m[c0][r0] * m[c1][r1] - m[c0][r1] * m[c1][r0];
        };
        return {{pair(0, 1, 0, 1), pair(0, 1, 0, 2), pair(0, 1, 0, 3), pair(0, 1, 1, 2), pair(0, 1, 1, 3),
                 pair(0, 1, 2, 3)},
                {pair(2, 3, 0, 1), pair(2, 3, 0, 2), pair(2, 3, 0, 3), pair(2, 3, 1, 2), pair(2, 3, 1, 3),
                 pair(2, 3, 2, 3)}};
    }
    constexpr Matrix invertedByMinors() const requires(N == 4) { return inverseByMinors<4>(); }
    // The first n rows and columns of the inverse (n is 3 or 4); the others are left as the identity's.
    template <std::size_t n> constexpr Matrix inverseByMinors() const requires(N == 4 && (n == 3 || n == 4)) {
        const Minors mi = minors();
        const T* s = mi.s;
        const T* k = mi.c;
        const T det = s[0] * k[5] - s[1] * k[4] + s[2] * k[3] + s[3] * k[2] - s[4] * k[1] + s[5] * k[0];
        const T inv = T(1) / det;
        // a(r, c) is the element in row r and column c; the inverse is written row by row into r(r, c).
        const auto a = [this](std::size_t r, std::size_t c) { return _columns[c][r]; };
        Matrix r;
        const auto set = [&r](std::size_t row, std::size_t col, T value) { r._columns[col][row] = value; };
        set(0, 0, (a(1, 1) * k[5] - a(1, 2) * k[4] + a(1, 3) * k[3]) * inv);
        set(0, 1, (-a(0, 1) * k[5] + a(0, 2) * k[4] - a(0, 3) * k[3]) * inv);
        set(0, 2, (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * inv);
        if constexpr (n == 4)
            set(0, 3, (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * inv);
        set(1, 0, (-a(1, 0) * k[5] + a(1, 2) * k[2] - a(1, 3) * k[1]) * inv);
        set(1, 1, (a(0, 0) * k[5] - a(0, 2) * k[2] + a(0, 3) * k[1]) * inv);
        set(1, 2, (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * inv);
        if constexpr (n == 4)
            set(1, 3, (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * inv);
        set(2, 0, (a(1, 0) * k[4] - a(1, 1) * k[2] + a(1, 3) * k[0]) * inv);
        set(2, 1, (-a(0, 0) * k[4] + a(0, 1) * k[2] - a(0, 3) * k[0]) * inv);
        set(2, 2, (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * inv);
        if constexpr (n == 4)
            set(2, 3, (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * inv);
        if constexpr (n == 4) {
            set(3, 0, (-a(1, 0) * k[3] + a(1, 1) * k[1] - a(1, 2) * k[0]) * inv);
            set(3, 1, (a(0, 0) * k[3] - a(0, 1) * k[1] + a(0, 2) * k[0]) * inv);
            set(3, 2, (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * inv);
            set(3, 3, (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * inv);
        }
        return r;
    }

    Column _columns[N];
};

template <class T> using Matrix3 = Matrix<3, T>;
template <class T> using Matrix4 = Matrix<4, T>;

using Matrix3d = Matrix3<double>;
using Matrix4d = Matrix4<double>;

static_assert(sizeof(Matrix4d) == 16 * sizeof(double), "data() must see the 16 values contiguously");

} // namespace Quorvel::Math
