// Building orientations: an aiming matrix, the rotation between two directions, and the mirror image of a
// rotation across one of the three coordinate planes.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

namespace Quorvel::Math {

// A transform at position whose X axis points along direction, with Z = X x Y and Y perpendicular to both
// direction and up. A zero direction or an up parallel to it gives non-finite axes.
QV_EXPORT Matrix4d lookAt(const Vector3d& position, const Vector3d& direction, const Vector3d& up);

// The rotation turning direction from onto direction to; neither needs unit length. A zero (or non-number)
// length gives the identity, and so do equal directions; opposite directions give a half turn about an axis
// perpendicular to from.
QV_EXPORT Quaterniond rotation(const Vector3d& from, const Vector3d& to);

// The rotation mirrored across the plane normal to the axis (kX mirrors X, kY mirrors Y, kZ mirrors Z), then
// composed with a half turn about -Y, which turns the frame's X and Z axes round. The matrix form keeps m's
// translation and column lengths.
QV_EXPORT Quaterniond reflect(const Quaterniond& q, QvAxis axis);
QV_EXPORT Matrix4d reflect(const Matrix4d& m, QvAxis axis);

} // namespace Quorvel::Math
