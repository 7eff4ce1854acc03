// Small vector tests and measures beside the value types' own dot, cross and length. Tolerance tests are strict:
// a difference equal to the tolerance is not within it. Nothing is normalised implicitly.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/vector.h>

namespace Quorvel::Math {

QV_EXPORT double distance(const Vector3d& a, const Vector3d& b);
QV_EXPORT double distance(const Vector2d& a, const Vector2d& b);

// The angle between two unit vectors in radians; the dot product is clamped so rounding never yields NaN.
QV_EXPORT double angle(const Vector3d& a, const Vector3d& b);
QV_EXPORT Vector3d normalise(const Vector3d& v);

QV_EXPORT Vector3f minimum(const Vector3f& a, const Vector3f& b);
QV_EXPORT Vector3f maximum(const Vector3f& a, const Vector3f& b);

QV_EXPORT bool isEqual(const Vector3d& a, const Vector3d& b, double tolerance);
QV_EXPORT bool isEqual(const Vector2i& a, const Vector2i& b);
QV_EXPORT bool isZero(const Vector3d& v, double tolerance);
QV_EXPORT bool isZero(double x, double tolerance);

QV_EXPORT bool anyLessThanZero(const Vector3d& v);
// True when at least one component is positive; the others may be anything.
QV_EXPORT bool greaterThanZero(const Vector3d& v);
QV_EXPORT bool greaterThanZero(const Vector3f& v);

} // namespace Quorvel::Math
