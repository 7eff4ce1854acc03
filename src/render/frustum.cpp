/*
 * Turns view and projection matrices into world-space volumes and tests boxes and points against
 * them. The Util3D half works in double and goes from matrix to corners to bounding box; the
 * Renderer3D half works in float and goes from matrix to six planes. Update must run before the
 * intersection tests, because default planes are all zero and accept every finite point.
 */
#include "render/frustum.h"

#include <algorithm>

namespace Quorvel::Util3D {

std::array<Math::Vector3d, 8> GetFrustumCornersWorldSpace2(const Math::Matrix4d& projection,
                                                           const Math::Matrix4d& view) {
    const Math::Matrix4d inverse = (projection * view).inverted();
    std::array<Math::Vector3d, 8> corners;
    // The corner index is 4x + 2y + z with each sign read as a bit, so corner 5 is (+1, -1, +1) in
    // clip space.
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
    // Seeding with a real point avoids a sentinel range; starting from zero would pull the origin
    // into the box.
    QvBoundingBox box{points[0], points[0]};
    for (const Math::Vector3d& p : points)
        for (std::size_t axis = 0; axis < 3; ++axis) {
            box.min[axis] = std::min(box.min[axis], p[axis]);
            box.max[axis] = std::max(box.max[axis], p[axis]);
        }
    return box;
}

} // namespace Quorvel::Util3D

namespace Quorvel::Renderer3D {

namespace {

constexpr float kEmptyMarker = 1e30f;

Math::Vector3f componentMin(const Math::Vector3f& a, const Math::Vector3f& b) {
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::min(a[2], b[2])};
}

Math::Vector3f componentMax(const Math::Vector3f& a, const Math::Vector3f& b) {
    return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::max(a[2], b[2])};
}

} // namespace

AABB::AABB(const Math::Vector3f& minimum, const Math::Vector3f& maximum) : min(minimum), max(maximum) {
    CalculateCenter();
}

void AABB::Grow(const AABB& other) {
    if (other.min[0] != kEmptyMarker && other.min[0] != -kEmptyMarker) {
        // Taking the minimum and maximum over both corners of the other box accepts swapped
        // corners: min.x 4 and max.x 1 still extend this box over 1 to 4.
        min = componentMin(min, componentMin(other.min, other.max));
        max = componentMax(max, componentMax(other.min, other.max));
    }
    CalculateCenter();
}

void AABB::Grow(const Math::Vector3f& point) {
    min = componentMin(min, point);
    max = componentMax(max, point);
    CalculateCenter();
}

void AABB::CalculateCenter() {
    center = (min + max) * 0.5f;
}

float AABB::Area() const {
    const Math::Vector3f e = max - min;
    // A 1 x 2 x 3 box gives 2 + 6 + 3 = 11.
    return e[0] * e[1] + e[1] * e[2] + e[0] * e[2];
}

void Frustum::Update(const Math::Matrix4<float>& m) {
    const Math::Vector4<float> r0 = m.row(0), r1 = m.row(1), r2 = m.row(2), r3 = m.row(3);
    // Clip x is r0 · p and w is r3 · p, so -w <= x becomes (r3 + r0) · p >= 0; the other planes
    // follow the same way.
    const std::array<Math::Vector4<float>, 6> coefficients{r3 + r0, r3 - r0, r3 - r1, r3 + r1, r3 + r2, r3 - r2};
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const Math::Vector4<float> p = coefficients[i];
        const float length = p.xyz().length();
        // Normal and distance are divided by the same length, which keeps the sign and makes
        // SignedDistance a true distance.
        planes[i].normal = p.xyz() / length;
        planes[i].distance = p[3] / length;
    }
}

float Frustum::SignedDistance(const Math::Vector3f& point, const FrustumPlane& plane) {
    return Math::dot(plane.normal, point) + plane.distance;
}

bool Frustum::IntersectsAABB(const AABB& box) const {
    for (const FrustumPlane& plane : planes) {
        bool anyInside = false;
        for (int corner = 0; corner < 8 && !anyInside; ++corner) {
            // Bits 0, 1 and 2 of the index choose max over min on x, y and z: corner 5 is (max.x,
            // min.y, max.z).
            const Math::Vector3f p{(corner & 1) ? box.max[0] : box.min[0], (corner & 2) ? box.max[1] : box.min[1],
                                   (corner & 4) ? box.max[2] : box.min[2]};
            anyInside = SignedDistance(p, plane) >= 0.0f;
        }
        if (!anyInside)
            return false;
    }
    return true;
}

bool Frustum::IntersectsPoint(const Math::Vector3f& point) const {
    // A point exactly on a plane has distance 0 and counts as inside, as in the box test.
    for (const FrustumPlane& plane : planes)
        if (SignedDistance(point, plane) < 0.0f)
            return false;
    return true;
}

} // namespace Quorvel::Renderer3D
