/*
 * Answers three geometric questions in Bullet's world units: where a segment enters an object,
 * which points of two objects lie nearest each other, and what a swept convex shape meets first.
 * The first two need no world: they visit the objects' shapes through forEachShape and keep the
 * best result so far. The sweep goes through the world's dynamics with a filter on what it may
 * hit. All three write their outputs only when they return true, so a caller's values survive a
 * miss.
 */
#include "physics/bullet/live_queries.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>
#include <limits>

namespace Quorvel::LiveQueries {

namespace {

// Keeps the closest hit of a sweep among objects that can move: static objects and the floor are
// passed through, so neither can hide a body behind it.
class MovingSweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    MovingSweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* floor)
        : ClosestConvexResultCallback(from, to), floor_(floor) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The floor is matched by address, so it is left out whatever its flags are; a null floor_
        // matches nothing. Kinematic objects stay in even if they are also flagged static.
        if (object == floor_ || (object->isStaticObject() && !object->isKinematicObject()))
            return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }

private:
    const btCollisionObject* floor_;
};

// Bullet's casts against a convex shape stop once within a millimetre of it, which on a centimetre sphere is a tenth
// of its size. Newton's steps along the ray on the shape's signed distance (GJK, from a point) take the point the
// rest of the way: from outside, each step lands on the tangent plane at the nearest point.
constexpr int kRefinements = 8;
// Serves two tests: the distance (metres) at which the point counts as on the surface, and the
// smallest approach rate that is still divided by.
constexpr btScalar kOnSurface = 1e-7f;

// Expects fraction and normal to hold Bullet's own hit, which is the starting point of the
// iteration.
void refine(const btConvexShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
    const btVector3 segment = to - from;
    const btScalar length = segment.length();
    // Written as a negation so that a NaN length is turned away along with a zero one, before the
    // division.
    if (!(length > 0))
        return;
    const btVector3 direction = segment / length;
    btScalar t = fraction * length;
    btSphereShape point(0);
    for (int i = 0; i < kRefinements; ++i) {
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector detector(&point, &shape, &simplex, &depth);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = btTransform(btQuaternion::getIdentity(), from + direction * t);
        input.m_transformB = pose;
        btPointCollector result;
        detector.getClosestPoints(input, result, nullptr);
        if (!result.m_hasResult)
            return;
        // Distance lost per unit travelled along the ray: 1 when heading straight at the surface,
        // 0.5 at 60 degrees from its normal. There a gap of 0.001 needs a step of 0.002. A
        // negative distance, from a point inside, steps back.
        const btScalar approach = -direction.dot(result.m_normalOnBInWorld);
        if (!(approach > kOnSurface))
            return;
        normal = result.m_normalOnBInWorld;
        t += result.m_distance / approach;
        if (std::abs(result.m_distance) < kOnSurface)
            break;
    }
    // A result beyond either end of the segment is dropped and Bullet's fraction stands.
    if (t >= 0 && t <= length)
        fraction = t / length;
}

} // namespace

bool surfacePoint(const btCollisionObject& object, const btVector3& from, const btVector3& to, btVector3& point,
                  btVector3* normal) {
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), to);
    btScalar best = std::numeric_limits<btScalar>::max();
    bool found = false;
    forEachShape(object, [&](const btCollisionShape& shape, const btTransform& pose) {
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        // GJK's cast meets curved surfaces closer than Bullet's default.
        callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        // Each shape is cast against alone, at its own pose, with a fresh callback, so one shape's
        // hit cannot cut short the ray for the next.
        btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object),
                                        const_cast<btCollisionShape*>(&shape), pose, callback);
        btScalar fraction = callback.m_closestHitFraction;
        // A segment that starts inside the shape meets it at its start.
        if (!callback.hasHit() || !(fraction > 0))
            return;
        btVector3 at = callback.m_hitNormalWorld;
        if (shape.isConvex())
            refine(static_cast<const btConvexShape&>(shape), pose, from, to, fraction, at);
        // Tested again because refining can bring the fraction down to 0. On a tie the earlier
        // shape wins.
        if (fraction > 0 && fraction < best) {
            best = fraction;
            point = from.lerp(to, fraction);
            if (normal != nullptr)
                *normal = at.normalized();
            found = true;
        }
    });
    return found;
}

// Compares every convex shape of a with every convex shape of b; other shapes are skipped, so the
// result is false if either object has no convex one. Distances are signed: among overlapping
// pairs the deepest wins.
bool nearestPoints(const btCollisionObject& a, const btCollisionObject& b, btVector3& onA, btVector3& onB) {
    btScalar best = std::numeric_limits<btScalar>::max();
    bool found = false;
    forEachShape(a, [&](const btCollisionShape& shapeA, const btTransform& poseA) {
        if (!shapeA.isConvex())
            return;
        forEachShape(b, [&](const btCollisionShape& shapeB, const btTransform& poseB) {
            if (!shapeB.isConvex())
                return;
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver depth;
            btGjkPairDetector detector(static_cast<const btConvexShape*>(&shapeA),
                                       static_cast<const btConvexShape*>(&shapeB), &simplex, &depth);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = poseA;
            input.m_transformB = poseB;
            input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
            btPointCollector result;
            detector.getClosestPoints(input, result, nullptr);
            if (!result.m_hasResult || !(result.m_distance < best))
                return;
            best = result.m_distance;
            // The collector holds the point on b and the normal pointing from b towards a.
            onB = result.m_pointInWorld;
            // With b's point at x = 2, the normal along +x and a distance of 0.5, a's point is at
            // 2.5; with an overlap of 0.1 it is at 1.9, behind b's surface.
            onA = result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance;
            found = true;
        });
    });
    return found;
}

bool sweep(PhysicsWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
           SweepHit& hit) {
    const btCollisionObject* floor =
        world.floorSlot() == PhysicsWorld::kNoSlot ? nullptr : world.slot(world.floorSlot()).body;
    // The callback takes only the two origins; rotation enters through the full transforms given
    // to the sweep test.
    MovingSweepCallback callback(from.getOrigin(), to.getOrigin(), floor);
    world.dynamics().convexSweepTest(&shape, from, to, callback);
    if (!callback.hasHit() || callback.m_hitCollisionObject == nullptr)
        return false;
    hit.object = callback.m_hitCollisionObject;
    hit.point = callback.m_hitPointWorld;
    hit.normal = callback.m_hitNormalWorld;
    hit.fraction = callback.m_closestHitFraction;
    return true;
}

} // namespace Quorvel::LiveQueries
