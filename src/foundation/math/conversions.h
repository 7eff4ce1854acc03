// Conversions between the rotation forms: quaternions, Euler rotations (X, then Y, then Z about the parent axes,
// so q = qz * qy * qx), rotation vectors (axis times angle) and 4x4 rotation matrices; and between degrees and
// radians. Pure functions, no allocation. Inputs are used as given: nothing is normalised first.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

namespace Quorvel::Math {

// The rotation matrix of q in a 4x4 with zero translation.
QV_EXPORT Matrix4d toMatrix(const Quaterniond& q);
QV_EXPORT Matrix4d toMatrix(const QvEulerRotation& e);
QV_EXPORT Quaterniond toQuaternion(const QvEulerRotation& e);

// Y comes from asin and lies in [-90, 90] degrees. At Y = +-90 degrees (gimbal lock, within 2e-14 of the pole)
// X is 0 and Z carries the combined angle. The order field of the result is 0.
QV_EXPORT QvEulerRotation toEulerRotation(const Quaterniond& q);
// The Euler angles of rotation(m), so scale and shear are taken out first.
QV_EXPORT QvEulerRotation toEulerRotation(const Matrix4d& m);

// Axis times angle in radians, the angle in [0, pi]: q and -q give the same vector.
QV_EXPORT Vector3d toRotationVector(const Quaterniond& q);
QV_EXPORT Quaterniond fromRotationVector(const Vector3d& rotationVector);

QV_EXPORT double degreesToRadians(double degrees);
QV_EXPORT float degreesToRadians(float degrees);
// Computed in single precision, as the float form.
QV_EXPORT float degreesToRadians(int degrees);
QV_EXPORT double radiansToDegrees(double radians);
QV_EXPORT float radiansToDegrees(float radians);
QV_EXPORT Vector3d radiansToDegrees(const Vector3d& radians);

} // namespace Quorvel::Math
