// Penetration of two convex collision shapes (sphere, capsule along X, box, convex hull), answered in the
// convention the tween solver's anchoring expects: a unit direction and a depth > 0 such that moving the first
// shape by the depth along the direction separates the two. Built on Bullet's GJK/EPA, which is why it stands
// alone: no Bullet type crosses this header. Planes and other kinds are not convex shapes here and never
// penetrate. The query keeps the scratch of its hull conversions between calls; one query per thread.
#pragma once

#include "records/collision_view_records.h"

#include <quorvel/math/vector.h>

#include <memory>

namespace Quorvel {

class ConvexPenetration {
public:
    ConvexPenetration();
    ~ConvexPenetration();
    ConvexPenetration(const ConvexPenetration&) = delete;
    ConvexPenetration& operator=(const ConvexPenetration&) = delete;

    // vertices: the view's hull vertices that the shapes' vertex ranges index (may be null when neither is a hull).
    // False, leaving direction and depth alone, when the shapes are apart or merely touch.
    bool operator()(const QvCollisionShape& a, const QvCollisionPose& poseA, const QvCollisionShape& b,
                    const QvCollisionPose& poseB, const Math::Vector3<double>* vertices,
                    Math::Vector3<double>& direction, double& depth);

private:
    struct Scratch;
    std::unique_ptr<Scratch> scratch_;
};

} // namespace Quorvel
