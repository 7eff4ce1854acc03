// Applying a rotation or transform to directions and points. Directions ignore any translation; points go through
// the full 4x4 with the homogeneous divide, so projective matrices work too (an affine matrix divides by 1).
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

namespace Quorvel::Math {

// The upper 3x3 times v.
QV_EXPORT Vector3d transformVector(const Matrix4d& m, const Vector3d& v);
QV_EXPORT Vector3d transformVector(const Matrix3d& m, const Vector3d& v);
// q v q^-1 with the true inverse: a quaternion of any non-zero length rotates without scaling.
QV_EXPORT Vector3d transformVector(const Quaterniond& q, const Vector3d& v);
QV_EXPORT Vector3d transformVector(const QvEulerRotation& e, const Vector3d& v);

QV_EXPORT Vector3d transformPoint(const Matrix4d& m, const Vector3d& p);

} // namespace Quorvel::Math
