/*
 * Measures and compares small vectors component by component, without allocating or keeping state.
 */
#include "foundation/math/vectors.h"

#include <algorithm>
#include <cmath>

namespace Quorvel::Math {

double distance(const Vector3d& a, const Vector3d& b) {
    return (b - a).length();
}
double distance(const Vector2d& a, const Vector2d& b) {
    return (b - a).length();
}

// Longer inputs distort the result: (2, 0, 0) with (0.5, 0.866, 0) has dot product 1 and gives 0,
// not 60 degrees.
double angle(const Vector3d& a, const Vector3d& b) {
    return std::acos(std::clamp(dot(a, b), -1.0, 1.0));
}

// A zero vector has no direction: 1.0 / 0.0 is infinite, and zero times infinity makes each
// component NaN.
Vector3d normalise(const Vector3d& v) {
    return v * (1.0 / v.length());
}

// A NaN in b fails the comparison, so a's component stays; a NaN in a stays too.
Vector3f minimum(const Vector3f& a, const Vector3f& b) {
    Vector3f result = a;
    for (std::size_t i = 0; i < 3; ++i)
        if (b[i] < a[i])
            result[i] = b[i];
    return result;
}

Vector3f maximum(const Vector3f& a, const Vector3f& b) {
    Vector3f result = a;
    for (std::size_t i = 0; i < 3; ++i)
        if (b[i] > a[i])
            result[i] = b[i];
    return result;
}

bool isEqual(const Vector3d& a, const Vector3d& b, double tolerance) {
    for (std::size_t i = 0; i < 3; ++i)
        if (!(std::abs(a[i] - b[i]) < tolerance))
            return false;
    return true;
}

bool isEqual(const Vector2i& a, const Vector2i& b) {
    return a == b;
}

bool isZero(const Vector3d& v, double tolerance) {
    return isZero(v.x(), tolerance) && isZero(v.y(), tolerance) && isZero(v.z(), tolerance);
}

bool isZero(double x, double tolerance) {
    return std::abs(x) < tolerance;
}

bool anyLessThanZero(const Vector3d& v) {
    return v.x() < 0.0 || v.y() < 0.0 || v.z() < 0.0;
}

bool greaterThanZero(const Vector3d& v) {
    return v.x() > 0.0 || v.y() > 0.0 || v.z() > 0.0;
}
bool greaterThanZero(const Vector3f& v) {
    return v.x() > 0.0f || v.y() > 0.0f || v.z() > 0.0f;
}

} // namespace Quorvel::Math
