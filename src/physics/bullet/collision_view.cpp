/*
 * Flattens the bodies of a solver's world into the view's three arrays, where a body names its
 * range of shapes and a convex shape its range of hull vertices. fillCollisionView walks the
 * world's slots, and addShape appends one record for each shape it is handed, posed in the actor's
 * frame. Lengths are divided by kMetresPerUnit on the way out, while rotations pass through
 * unchanged.
 */
#include "physics/bullet/collision_view.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/physics_world.h"
#include "records/physics_handles.h"

namespace Quorvel::BulletSystem {

namespace {

QvCollisionPose poseOf(const btTransform& pose) {
    return {toQvQuaternion(pose.getRotation()), toQvVector(pose.getOrigin()) / kMetresPerUnit};
}

// Margins are left out: the tween solver measures the shapes themselves.
void addShape(const btCollisionShape& shape, const btTransform& inActor, QvCollisionView& view) {
    QvCollisionShape record;
    record.localPose = poseOf(inActor);
    if (const auto* sphere = dynamic_cast<const btSphereShape*>(&shape)) {
        record.kind = QvCollisionShapeKind::kSphere;
        record.radius = sphere->getRadius() / kMetresPerUnit;
    } else if (const auto* capsule = dynamic_cast<const btCapsuleShapeX*>(&shape)) {
        // The capsule runs along its local X, and the half height is that of the straight part,
        // without the round caps.
        record.kind = QvCollisionShapeKind::kCapsule;
        record.radius = capsule->getRadius() / kMetresPerUnit;
        record.halfHeight = capsule->getHalfHeight() / kMetresPerUnit;
    } else if (const auto* box = dynamic_cast<const btBoxShape*>(&shape)) {
        record.kind = QvCollisionShapeKind::kBox;
        // Bullet keeps a box's half extents with the margin already taken off, so adding it back
        // gives the size the box was built with.
        record.halfExtents = toQvVector(box->getHalfExtentsWithMargin()) / kMetresPerUnit;
    } else if (const auto* hull = dynamic_cast<const btConvexHullShape*>(&shape)) {
        record.kind = QvCollisionShapeKind::kConvex;
        // Taken before the points are appended: with 8 vertices already in the view, a hull of 6
        // gets first vertex 8 and count 6.
        record.firstVertex = static_cast<std::uint32_t>(view.hullVertices.size());
        record.vertexCount = static_cast<std::uint32_t>(hull->getNumPoints());
        const btVector3* points = hull->getUnscaledPoints();
        const btVector3 scaling = hull->getLocalScaling();
        for (int i = 0; i < hull->getNumPoints(); ++i)
            view.hullVertices.push_back(toQvVector(points[i] * scaling) / kMetresPerUnit);
    } else if (const auto* plane = dynamic_cast<const btStaticPlaneShape*>(&shape)) {
        // The view's plane faces its local +X through the shape's origin.
        record.kind = QvCollisionShapeKind::kPlane;
        // Copies that can be changed, since shortestArcQuatNormalize2 normalises both arguments in
        // place.
        btVector3 normal = plane->getPlaneNormal();
        btVector3 axis(1, 0, 0);
        const btQuaternion turn = shortestArcQuatNormalize2(axis, normal);
        // The plane holds the points x with normal . x equal to the constant, so normal times
        // constant lies on it. A normal of (0, 1, 0) with constant 2 gives a quarter turn about Z
        // and an origin at (0, 2, 0).
        const btTransform offset(turn, normal * plane->getPlaneConstant());
        record.localPose = poseOf(inActor * offset);
    }
    view.shapes.push_back(record);
}

} // namespace

// Appends without clearing, so entries already in the view stay and the new ranges start after
// them.
bool fillCollisionView(QvEntity solver, QvCollisionView& view) {
    const auto* scene = QvRegistry.try_get<PhysicsScene>(solver);
    if (scene == nullptr || !scene->world)
        return false;
    const PhysicsWorld& world = *scene->world;
    const std::vector<BodySlot>& slots = world.slots();
    for (std::uint32_t index = 0; index < slots.size(); ++index) {
        const BodySlot& slot = slots[index];
        if (slot.body == nullptr || index == world.floorSlot())
            continue;
        QvCollisionBody body;
        body.entity = slot.entity;
        body.kind = slot.dynamic ? QvCollisionBodyKind::kDynamic : QvCollisionBodyKind::kStatic;
        body.pose = poseOf(world.actorPose(slot));
        body.firstShape = static_cast<std::uint32_t>(view.shapes.size());
        // Compound children sit in the centre-of-mass frame of the body; the view gives them in the actor's.
        const btCollisionShape* shape = slot.body->getCollisionShape();
        if (const auto* compound = dynamic_cast<const btCompoundShape*>(shape)) {
            for (int child = 0; child < compound->getNumChildShapes(); ++child)
                addShape(*compound->getChildShape(child), slot.comInActor * compound->getChildTransform(child), view);
        } else if (shape != nullptr) {
            addShape(*shape, slot.comInActor, view);
        }
        // Counted by difference, so a compound gives one shape per child and a body without a
        // shape gives 0.
        body.shapeCount = static_cast<std::uint32_t>(view.shapes.size()) - body.firstShape;
        view.bodies.push_back(body);
    }
    return true;
}

} // namespace Quorvel::BulletSystem
