// Carrying values between the engine's maths types and Eigen's (both column-major, quaternions stored x, y, z, w,
// so every conversion is a plain copy), and the rotation formulas controllers and scripts use: the exponential map
// of a rotation vector, its logarithm, and rotation errors.
#pragma once

#include "physics/multibody/spatial.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

namespace Quorvel::Multibody {

Eigen::Matrix4d toEigenMatrix(const Math::Matrix4<double>& m);
Math::Matrix4<double> toQvMatrix(const Eigen::Matrix4d& m);
Vector3 toEigenVector(const Math::Vector3<double>& v);
// w is dropped.
Vector3 toEigenVector(const Math::Vector4<double>& v);
Math::Vector3<double> toQvVector(const Vector3& v);
Eigen::Quaterniond toEigenQuaternion(const Math::Quaternion<double>& q);
Math::Quaternion<double> toQvQuaternion(const Eigen::Quaterniond& q);

// The rotation of the rotation vector (axis times angle).
Matrix3 expMapRot(const Vector3& v);
// The rotation vector of a rotation matrix, its angle in [0, pi].
Vector3 logMap(const Matrix3& R);
// The rotation vector of a quaternion of any length, its angle in [0, pi]; zero for the zero quaternion.
Vector3 rotationVector(const Eigen::Quaterniond& q);
// logMap(Ra * Rb^T).
Vector3 rotationError(const Matrix3& Ra, const Matrix3& Rb);
Vector3 angleAxisError(const Vector3& a, const Vector3& b);
// angleAxisError of each group of three entries of A and B; the result is as long as A. Entries of a group that B
// does not hold read as zero, and a trailing partial group of A is left zero.
VectorX multipleAngleAxisError(const VectorX& A, const VectorX& B);

// The unit quaternion of a rotation matrix (Eigen's conversion, then normalised); identity for a zero result.
Eigen::Quaterniond unitQuaternion(const Matrix3& R);
// The rotation block of a 4x4 matrix as an Eigen matrix.
Matrix3 rotationBlock(const Math::Matrix4<double>& m);
// A marker frame as a spatial transform: E the transposed rotation block, r the translation times the scale.
PTransform toTransform(const Math::Matrix4<double>& m, double scale);

} // namespace Quorvel::Multibody
