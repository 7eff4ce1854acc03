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

namespace Quorvel::Renderer3D {

// An axis-aligned box in single precision with its centre kept up to date. A box whose min.x is +-1e30 is empty
// (the box of no points).
struct AABB {
    Math::Vector3f center{0.0f, 0.0f, 0.0f};
    Math::Vector3f min{0.0f, 0.0f, 0.0f};
    Math::Vector3f max{0.0f, 0.0f, 0.0f};

    AABB() = default;
    AABB(const Math::Vector3f& minimum, const Math::Vector3f& maximum);

    // An empty box leaves this one as it is.
    void Grow(const AABB& other);
    void Grow(const Math::Vector3f& point);
    void CalculateCenter();
    // Half the surface area.
    float Area() const;
};

// a x + b y + c z + d = 0; points with a non-negative value are inside.
struct FrustumPlane {
    Math::Vector3f normal{0.0f, 0.0f, 0.0f};
    float distance{0.0f};
};

// The six clip planes of a view-projection matrix: left, right, top, bottom, near, far. The near plane is z = -w,
// which for a depth range 0..w lies behind the true near plane: the tests stay conservative.
struct Frustum {
    std::array<FrustumPlane, 6> planes{};

    void Update(const Math::Matrix4<float>& viewProjection);
    // False only when the whole box lies behind one plane.
    bool IntersectsAABB(const AABB& box) const;
    bool IntersectsPoint(const Math::Vector3f& point) const;
    static float SignedDistance(const Math::Vector3f& point, const FrustumPlane& plane);
};

} // namespace Quorvel::Renderer3D
