// How the live-physics handles find their objects: each call resolves the handle's reference against the registry
// and the world its owner solver has now, and finds nothing once that world was replaced or its solver destroyed.
// Also how references are made, and the unit conversions every set shares. Main thread only.
#pragma once

#include "physics/fn/physics_fn_base.h"

#include "physics/bullet/body_slot.h"
#include "physics/bullet/physics_world.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace Quorvel::LivePhysics {

struct LiveBody {
    PhysicsWorld* world{nullptr};
    BodySlot* slot{nullptr};
    std::uint32_t index{0};
    explicit operator bool() const { return slot != nullptr; }
};

struct LiveJoint {
    PhysicsWorld* world{nullptr};
    JointSlot* slot{nullptr};
    std::uint32_t index{0};
    explicit operator bool() const { return slot != nullptr; }
};

// The world the solver has now, when it is the generation given.
PhysicsWorld* worldAt(QvEntity owner, std::uint64_t generation);
// The reference of a world's current generation (owner and generation only).
QvLiveObjectRef worldRef(const PhysicsWorld& world);

// The entity's moving body (dynamic or kinematic) in whichever world holds it; empty for none.
LiveBody movingBodyOf(QvEntity entity);
// The body a link names, empty when stale.
LiveBody resolveBody(const QvPhysicsFnBase& handle);
// The joint a joint handle names, empty when stale or of another kind than the handle's.
LiveJoint resolveJoint(const QvPhysicsFnBase& handle);
// The reference of a body (its entity) or of a joint (its slot) in a world.
QvLiveObjectRef bodyRef(const PhysicsWorld& world, QvEntity entity);
QvLiveObjectRef jointRef(const PhysicsWorld& world, std::uint32_t slot);

// Render scale with the solver's scene scale to Bullet's metres, and back.
btVector3 toWorldPoint(const Math::Vector3<double>& point, QvEntity solver);
Math::Vector3<double> fromWorldPoint(const btVector3& point, QvEntity solver);
// A render-scale pose as a Bullet transform in metres (scale removed); false for a non-finite or degenerate one.
bool toWorldPose(const Math::Matrix4<double>& pose, QvEntity solver, btTransform& out);
Math::Matrix4<double> fromWorldPose(const btTransform& pose, QvEntity solver);
// A length (render scale) in metres, and back (0 when the scene scale is 0).
double toWorldLength(double length, QvEntity solver);
double fromWorldLength(double metres, QvEntity solver);

// The pose of a joint frame on a body (its centre-of-mass frame, metres) as a pose in the body's own frame, and
// back; the world (a null body) keeps world poses.
btTransform frameInActor(const BodySlot* body, const btTransform& comFrame);
btTransform frameInCom(const BodySlot* body, const btTransform& actorFrame);

} // namespace Quorvel::LivePhysics
