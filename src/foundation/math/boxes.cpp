#include "foundation/math/boxes.h"

#include "foundation/math/transforms.h"

#include <algorithm>
#include <limits>

namespace Quorvel::Math {

bool contains(const QvBoundingBox& box, const Vector3d& p) {
    for (std::size_t i = 0; i < 3; ++i)
        if (!(box.min[i] < p[i] && p[i] < box.max[i]))
            return false;
    return true;
}

QvBoundingBox& expand(QvBoundingBox& box, const Vector3d& p) {
    // Both tests on every axis, so an empty box (min above max) takes the first point as both corners. std::min
    // and std::max keep the old corner unless the point is strictly beyond it (a NaN point changes nothing), and
    // compile without branches.
    for (std::size_t i = 0; i < 3; ++i) {
        box.min[i] = std::min(box.min[i], p[i]);
        box.max[i] = std::max(box.max[i], p[i]);
    }
    return box;
}

QvBoundingBox& expand(QvBoundingBox& box, const QvBoundingBox& other) {
    expand(box, other.min);
    return expand(box, other.max);
}

QvBoundingBox& transform(QvBoundingBox& box, const Matrix4d& m) {
    // An empty box's corners are infinities, which a rotation would mix into NaN.
    for (std::size_t i = 0; i < 3; ++i)
        if (box.min[i] > box.max[i])
            return box;

    constexpr double inf = std::numeric_limits<double>::infinity();
    QvBoundingBox moved{Vector3d{inf}, Vector3d{-inf}};
    for (unsigned corner = 0; corner < 8; ++corner) {
        const Vector3d p{(corner & 1u) ? box.max.x() : box.min.x(), (corner & 2u) ? box.max.y() : box.min.y(),
                         (corner & 4u) ? box.max.z() : box.min.z()};
        expand(moved, transformPoint(m, p));
    }
    return box = moved;
}

Vector3d centroid(const QvBoundingBox& box) {
    return box.min + (box.max - box.min) * 0.5;
}

} // namespace Quorvel::Math
