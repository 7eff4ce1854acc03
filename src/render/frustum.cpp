#include "render/frustum.h"

#include <algorithm>

namespace Quorvel::Util3D {

std::array<Math::Vector3d, 8> GetFrustumCornersWorldSpace2(const Math::Matrix4d& projection,
                                                           const Math::Matrix4d& view) {
    const Math::Matrix4d inverse = (projection * view).inverted();
    std::array<Math::Vector3d, 8> corners;
    std::size_t i = 0;
    for (const double x : {-1.0, 1.0})
        for (const double y : {-1.0, 1.0})
            for (const double z : {-1.0, 1.0}) {
                const Math::Vector4d p = inverse * Math::Vector4d{x, y, z, 1.0};
                corners[i++] = p.xyz() / p[3];
            }
    return corners;
}

QvBoundingBox ComputeAABB2(const std::array<Math::Vector3d, 8>& points) {
    QvBoundingBox box{points[0], points[0]};
    for (const Math::Vector3d& p : points)
        for (std::size_t axis = 0; axis < 3; ++axis) {
            box.min[axis] = std::min(box.min[axis], p[axis]);
            box.max[axis] = std::max(box.max[axis], p[axis]);
        }
    return box;
}

} // namespace Quorvel::Util3D
