/*
 * Measures how deeply two convex shapes overlap. Each query builds both Bullet shapes on the stack
 * from the plain records, places them by their poses, runs GJK/EPA from a guess along the line
 * between their origins, and turns the answer into a unit direction and a positive depth. The
 * outputs are written only after the last check has passed. Only the hull points outlive a query,
 * in a scratch that later queries overwrite.
 */
#include "samples/convex_penetration.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexPointCloudShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btTransform.h>

#include <cmath>
#include <optional>

namespace Quorvel {

namespace {

btVector3 toBullet(const Math::Vector3<double>& v) {
    return {btScalar(v.x()), btScalar(v.y()), btScalar(v.z())};
}

// btQuaternion takes x, y, z, w, with the real part last.
btTransform toBullet(const QvCollisionPose& pose) {
    const auto& q = pose.rotation;
    return btTransform{btQuaternion{btScalar(q.x()), btScalar(q.y()), btScalar(q.z()), btScalar(q.w())},
                       toBullet(pose.position)};
}

// One shape made on the stack for one query; a hull references the points of the scratch, so nothing allocates
// once the scratch has grown to the largest hull.
struct StackShape {
    // make() fills one of these and returns a pointer into it, so the StackShape must outlive the
    // use of that pointer.
    std::optional<btSphereShape> sphere;
    std::optional<btCapsuleShapeX> capsule;
    std::optional<btBoxShape> box;
    std::optional<btConvexPointCloudShape> hull;

    const btConvexShape* make(const QvCollisionShape& shape, const Math::Vector3<double>* vertices,
                              btAlignedObjectArray<btVector3>& points) {
        switch (shape.kind) {
        case QvCollisionShapeKind::kSphere:
            return &sphere.emplace(btScalar(shape.radius));
        case QvCollisionShapeKind::kCapsule:
            // Bullet's capsule height runs between the cap centres: radius 0.2 and halfHeight 0.5
            // give height 1.0 and a total length of 1.4.
            return &capsule.emplace(btScalar(shape.radius), btScalar(2.0 * shape.halfHeight));
        case QvCollisionShapeKind::kBox: {
            btBoxShape& made = box.emplace(toBullet(shape.halfExtents));
            // The default margin would round the corners inwards by 4 cm of physics length.
            made.setMargin(0);
            return &made;
        }
        case QvCollisionShapeKind::kConvex: {
            // Without a point there is no element for &points[0] below to refer to; the null
            // result makes the query answer false.
            if (shape.vertexCount == 0 || vertices == nullptr)
                return nullptr;
            // Only the shape's own range is copied: firstVertex 8 with vertexCount 4 puts vertices
            // 8 to 11 into points 0 to 3.
            points.resize(static_cast<int>(shape.vertexCount));
            for (std::uint32_t i = 0; i < shape.vertexCount; ++i)
                points[static_cast<int>(i)] = toBullet(vertices[shape.firstVertex + i]);
            btConvexPointCloudShape& made =
                hull.emplace(&points[0], static_cast<int>(shape.vertexCount), btVector3{1, 1, 1}, false);
            // The penetration query counts margins in, so the default one would make the hull
            // larger than its points.
            made.setMargin(0);
            return &made;
        }
        default:
            return nullptr;
        }
    }
};

} // namespace

struct ConvexPenetration::Scratch {
    // One list per shape, since two hulls must both stay intact while the query runs.
    btAlignedObjectArray<btVector3> pointsA;
    btAlignedObjectArray<btVector3> pointsB;
};

ConvexPenetration::ConvexPenetration() : scratch_(std::make_unique<Scratch>()) {}

// Defaulted here rather than in the header because unique_ptr can delete a Scratch only where the
// type is complete.
ConvexPenetration::~ConvexPenetration() = default;

bool ConvexPenetration::operator()(const QvCollisionShape& a, const QvCollisionPose& poseA, const QvCollisionShape& b,
                                   const QvCollisionPose& poseB, const Math::Vector3<double>* vertices,
                                   Math::Vector3<double>& direction, double& depth) {
    StackShape madeA;
    StackShape madeB;
    const btConvexShape* shapeA = madeA.make(a, vertices, scratch_->pointsA);
    const btConvexShape* shapeB = madeB.make(b, vertices, scratch_->pointsB);
    if (shapeA == nullptr || shapeB == nullptr)
        return false;
    const btTransform transformA = toBullet(poseA);
    const btTransform transformB = toBullet(poseB);
    btVector3 guess = transformB.getOrigin() - transformA.getOrigin();
    // Coinciding origins give no direction to start from, so any fixed axis serves as the guess.
    if (guess.length2() < SIMD_EPSILON)
        guess = btVector3{1, 0, 0};
    btGjkEpaSolver2::sResults results;
    if (!btGjkEpaSolver2::Penetration(shapeA, transformA, shapeB, transformB, guess, results))
        return false;
    // Bullet's distance is negative inside, and its normal is the direction in which the first shape leaves.
    const double inside = -double(results.distance);
    const btVector3& normal = results.normal;
    const double length = std::sqrt(double(normal.length2()));
    // Written as negated comparisons so that a NaN depth or length is rejected too, along with a
    // depth of exactly 0.
    if (!(inside > 0.0) || !(length > 0.0))
        return false;
    direction = {double(normal.x()) / length, double(normal.y()) / length, double(normal.z()) / length};
    depth = inside;
    return true;
}

} // namespace Quorvel
