// The geometric questions the live-physics function sets ask of one body, two bodies or a world, in Bullet's terms
// (metres, world coordinates): the first point of a body's own shapes along a line, the nearest points of two
// bodies' convex shapes (GJK), and the first moving body a convex shape meets when swept along a segment. Main
// thread only, between substeps.
#pragma once

#include "physics/bullet/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

namespace Quorvel::LiveQueries {

// Each of the object's shapes in order (a compound's children, or its one shape) with its world pose; convex
// ones only when asked.
template <class Visit> void forEachShape(const btCollisionObject& object, Visit&& visit) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            visit(*compound->getChildShape(i), object.getWorldTransform() * compound->getChildTransform(i));
        return;
    }
    visit(*shape, object.getWorldTransform());
}

// The nearest hit of the segment on any of the object's shapes that lies strictly past the segment's start: a
// segment that starts inside a shape meets that shape at its start, which does not count. False for none. The
// point is on the surface within 1e-7 m for convex shapes (Bullet's own cast stops within a millimetre); normal,
// when given, is the surface's there.
bool surfacePoint(const btCollisionObject& object, const btVector3& from, const btVector3& to, btVector3& point,
                  btVector3* normal = nullptr);

// The points nearest each other on a's and b's convex shapes (concave ones, such as triangle meshes, are passed
// over), at the smallest separation any pair gives; the first pair found wins a tie. False when no pair was
// measured.
bool nearestPoints(const btCollisionObject& a, const btCollisionObject& b, btVector3& onA, btVector3& onB);

struct SweepHit {
    const btCollisionObject* object{nullptr};
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    // Of the way from the start to the end.
    btScalar fraction{1};
};

// The first moving body (dynamic or kinematic; never the floor or a static body) the shape meets swept from one
// pose to the other. False for none.
bool sweep(PhysicsWorld& world, const btConvexShape& shape, const btTransform& from, const btTransform& to,
           SweepHit& hit);

} // namespace Quorvel::LiveQueries
