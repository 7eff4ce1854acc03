// Blending two transforms. The end points come back untouched (t <= 0 gives a, t >= 1 gives b, scale and
// mirroring included); in between, translations blend linearly and rotations along the shorter arc, and the
// result carries neither scale nor mirroring. The quaternion slerps themselves live with the quaternion type.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>

namespace Quorvel::Math {

QV_EXPORT Matrix4d interpolateMatrix(const Matrix4d& a, const Matrix4d& b, double t);

} // namespace Quorvel::Math
