// The world-space corners of a view frustum and the box around a list of points, as the renderer's culling and the
// viewports' frustum bounds use them.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

#include <array>
#include <vector>

namespace Quorvel::Util3D {

// The inverse of projection x view applied to the corners of the clip cube -1..+1 (x outermost, then y, then z, each
// -1 then +1), each divided by its w. A corner at infinity (an infinite far plane) comes out non-finite.
std::array<Math::Vector3d, 8> GetFrustumCornersWorldSpace2(const Math::Matrix4d& projection,
                                                           const Math::Matrix4d& view);
// Minimum and maximum per axis.
QvBoundingBox ComputeAABB2(const std::array<Math::Vector3d, 8>& points);

} // namespace Quorvel::Util3D
