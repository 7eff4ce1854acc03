/*
 * Carries a script's render-scale requests to a solver's live Bullet world and converts the
 * answers back; no world pointer is kept between calls. Damping is written to the world's body
 * slots, gravity goes through BulletSystem. Both joint makers share one path: find the bodies and
 * their centre-of-mass frames, build the constraint, even out the masses, give it to the child's
 * world and return a handle naming the new slot. The ray query takes one of two paths, a plain ray
 * or a shape sweep.
 */
#include "physics/fn/physics_fn.h"

#include "physics/fn/live_objects.h"

#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/distance_joint.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/live_queries.h"

#include "foundation/registry/globals.h"
#include "records/physics_handles.h"
#include "scene/entity_state.h"
#include "scene/scale_conversions.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace Quorvel;

namespace {

bool isDamping(double damping) {
    return std::isfinite(damping) && damping >= 0.0;
}

// The world of the set's solver, whatever its generation.
PhysicsWorld* currentWorld(QvEntity solver) {
    return worldOf(solver);
}

// The callback picks the field, so linear and angular damping share the checks and the walk. The
// order of the checks shows in the result: without dynamic bodies even a damping of -1 gives
// kIgnored, not kFailure.
template <class Set> QvStatus dampAll(QvEntity solver, double damping, Set set) {
    PhysicsWorld* world = currentWorld(solver);
    if (world == nullptr || world->dynamicCount() == 0)
        return kIgnored;
    if (!isDamping(damping))
        return kFailure;
    for (std::uint32_t i = 0; i < world->slots().size(); ++i) {
        BodySlot& slot = world->slot(i);
        if (slot.body != nullptr && slot.dynamic)
            set(slot, float(damping));
    }
    return kSuccess;
}

// The two bodies of a new joint and its frames in their centre-of-mass frames: false when the child has no moving
// body, the parent's moving body lives in another world, or a frame is not finite.
struct JointBodies {
    LivePhysics::LiveBody child;
    LivePhysics::LiveBody parent;
    btTransform childFrame;
    btTransform parentFrame;
};

// Fills out piece by piece, so its contents count only after a true return.
bool findBodies(QvEntity solver, QvEntity child, const Math::Matrix4<double>& childFrame, QvEntity parent,
                const Math::Matrix4<double>& parentFrame, JointBodies& out) {
    out.child = LivePhysics::movingBodyOf(child);
    if (!out.child)
        return false;
    // An invalid parent, or a valid one without a moving body, is no failure: out.parent stays
    // empty and the joint holds the child to the world.
    if (Scene::valid(parent)) {
        out.parent = LivePhysics::movingBodyOf(parent);
        if (out.parent && out.parent.world != out.child.world)
            return false;
        // A parent cannot be the child itself: the joint would hold a body to itself.
        if (out.parent && out.parent.slot == out.child.slot)
            return false;
    }
    btTransform childPose, parentPose;
    if (!LivePhysics::toWorldPose(childFrame, solver, childPose) ||
        !LivePhysics::toWorldPose(parentFrame, solver, parentPose))
        return false;
    // Bullet measures constraint frames from a body's centre of mass, while callers give them in
    // the body's own frame.
    out.childFrame = LivePhysics::frameInCom(out.child.slot, childPose);
    out.parentFrame = LivePhysics::frameInCom(out.parent.slot, parentPose);
    return true;
}

btRigidBody& rigidOf(const LivePhysics::LiveBody& body) {
    // A Bullet constraint refers to two bodies, so the world's side is filled by Bullet's shared
    // massless fixed body.
    return body ? *body.slot->body : btTypedConstraint::getFixedBody();
}

// Made disabled with collision between the bodies on, owned by the world and marked as a script's.
std::uint32_t addScriptJoint(PhysicsWorld& world, std::unique_ptr<btTypedConstraint> joint, JointKind kind) {
    joint->setEnabled(false);
    // The move leaves joint null, so anything set later has to go through world.joint(slot).
    const std::uint32_t slot = world.addJoint(std::move(joint), QvNull, kind, true);
    // getJoints tells a script's joints from the markers' by this mark.
    world.joint(slot).script = true;
    return slot;
}

} // namespace

// A link's reference names an entity and a joint's a slot, so the kind decides how it is resolved.
// Nothing is cached, as the world may be rebuilt between two calls.
bool QvPhysicsFnBase::isValid() const {
    switch (kind_) {
    case Kind::kLink:
        return bool(LivePhysics::resolveBody(*this));
    case Kind::kJoint:
    case Kind::kDistanceJoint:
        return bool(LivePhysics::resolveJoint(*this));
    case Kind::kNone:
        break;
    }
    return false;
}

QvStatus QvPhysicsFn::setLinearDamping(double damping) {
    return dampAll(solver_, damping, [](BodySlot& slot, float d) { slot.linearDamping = d; });
}

QvStatus QvPhysicsFn::setAngularDamping(double damping) {
    return dampAll(solver_, damping, [](BodySlot& slot, float d) { slot.angularDamping = d; });
}

QvStatus QvPhysicsFn::setGravity(const Math::Vector3<double>& gravity) {
    // Unlike damping, a missing world is a failure here.
    if (currentWorld(solver_) == nullptr || !isFinite(gravity))
        return kFailure;
    BulletSystem::setGravity(solver_, gravity);
    return kSuccess;
}

QvPhysicsJointFn QvPhysicsFn::createJoint(QvEntity child, const Math::Matrix4<double>& childFrame, QvEntity parent,
                                          const Math::Matrix4<double>& parentFrame) {
    JointBodies bodies;
    if (!findBodies(solver_, child, childFrame, parent, parentFrame, bodies))
        return {};
    // The parent goes first and becomes Bullet's body A, the child body B. The joint handles read
    // the sides in that order, so swapping them here would swap getParent and getChild.
    auto joint =
        std::make_unique<D6Joint>(rigidOf(bodies.parent), rigidOf(bodies.child), bodies.parentFrame, bodies.childFrame);
    // Has to come before addScriptJoint, which takes the constraint away. A joint to the world has
    // no second slot to weigh against.
    if (bodies.parent)
        joint::ignoreMass(bodies.child.slot, bodies.parent.slot, *joint);
    // The joint goes to the world that holds the child, which need not be solver_'s own; solver_
    // enters the handle to convert lengths.
    PhysicsWorld& world = *bodies.child.world;
    const std::uint32_t slot = addScriptJoint(world, std::move(joint), JointKind::kD6);
    return {solver_, LivePhysics::jointRef(world, slot)};
}

QvPhysicsDistanceJointFn QvPhysicsFn::createDistanceJoint(QvEntity child, const Math::Matrix4<double>& childFrame,
                                                          QvEntity parent, const Math::Matrix4<double>& parentFrame) {
    JointBodies bodies;
    if (!findBodies(solver_, child, childFrame, parent, parentFrame, bodies))
        return {};
    // Just the frames' origins are handed on, so their rotations have no effect on a distance
    // joint.
    auto joint = std::make_unique<DistanceJoint>(rigidOf(bodies.parent), rigidOf(bodies.child),
                                                 bodies.parentFrame.getOrigin(), bodies.childFrame.getOrigin());
    if (bodies.parent)
        joint::ignoreMass(bodies.child.slot, bodies.parent.slot, *joint);
    PhysicsWorld& world = *bodies.child.world;
    const std::uint32_t slot = addScriptJoint(world, std::move(joint), JointKind::kDistance);
    return {solver_, LivePhysics::jointRef(world, slot)};
}

QvPhysicsLinkFn QvPhysicsFn::getLink(QvEntity entity) const {
    const LivePhysics::LiveBody body = LivePhysics::movingBodyOf(entity);
    if (!body)
        return {};
    return {solver_, LivePhysics::bodyRef(*body.world, entity)};
}

bool QvPhysicsFn::raycast(const Math::Vector3<double>& lineStart, const Math::Vector3<double>& lineEnd,
                          const QvPhysicsGeometryDescription* shape, const Math::Matrix4<double>& pose,
                          QvRaycastHit& hit) const {
    if (!isFinite(lineStart) || !isFinite(lineEnd))
        return false;
    const btVector3 from = LivePhysics::toWorldPoint(lineStart, solver_);
    const btVector3 to = LivePhysics::toWorldPoint(lineEnd, solver_);
    const btScalar length = (to - from).length();
    // Written as a negated comparison so that a NaN length fails too; the length is a divisor
    // further down.
    if (!(length > 0) || !std::isfinite(length))
        return false;
    // Returns above this line leave the caller's record alone; a false below it leaves a fresh
    // one.
    hit = QvRaycastHit{};
    hit.distance = double(std::numeric_limits<float>::max());
    PhysicsWorld* world = currentWorld(solver_);
    if (world == nullptr)
        return false;

    // Stays null when the query is a plain ray: a null shape fails both casts, and a sphere or box
    // of no size makes nothing.
    std::unique_ptr<btConvexShape> swept;
    if (const auto* sphere = dynamic_cast<const QvPhysicsSphereDescription*>(shape)) {
        const double radius = LivePhysics::toWorldLength(sphere->radius, solver_);
        if (!std::isfinite(radius) || radius < 0.0)
            return false;
        if (radius > 0.0)
            swept = std::make_unique<btSphereShape>(btScalar(radius));
    } else if (const auto* box = dynamic_cast<const QvPhysicsBoxDescription*>(shape)) {
        const Math::Vector3<double> extents = box->extents;
        if (!isFinite(extents) || extents[0] < 0.0 || extents[1] < 0.0 || extents[2] < 0.0)
            return false;
        // One positive extent is enough: (1, 0, 2) is swept as a flat box, (0, 0, 0) falls back to
        // the ray.
        if (extents[0] > 0.0 || extents[1] > 0.0 || extents[2] > 0.0) {
            const btVector3 half(btScalar(LivePhysics::toWorldLength(extents[0], solver_)),
                                 btScalar(LivePhysics::toWorldLength(extents[1], solver_)),
                                 btScalar(LivePhysics::toWorldLength(extents[2], solver_)));
            // Bullet keeps a box's margin inside it; a margin larger than a half extent would swell the box.
            auto made = std::make_unique<btBoxShape>(half);
            made->setMargin(std::min(made->getMargin(), half[half.minAxis()]));
            swept = std::move(made);
        }
    }

    if (!swept) {
        // The direction is passed at unit length with the reach apart: from (0, 0, 0) to (0, 0,
        // 10) gives (0, 0, 1) and 10.
        const QvRaycastHit found = world->raycast(from, (to - from) / length, float(length));
        if (found.entity == QvNull)
            return false;
        // These values stand unless surfacePoint finds a finer answer below.
        hit.entity = found.entity;
        hit.position = Scene::toRenderScale(found.position, solver_);
        hit.relativePosition = Scene::toRenderScale(found.relativePosition, solver_);
        hit.normal = found.normal;
        // A world distance of 5 at scene scale 2 reads 2.5; a scale of 0 gives 0 instead of a
        // division by zero.
        hit.distance = Scene::getSceneScale(solver_) == 0.0 ? 0.0 : found.distance / Scene::getSceneScale(solver_);
        // The world's cast finds the body; its own shapes give the point on its surface exactly.
        const LivePhysics::LiveBody body = LivePhysics::movingBodyOf(found.entity);
        btVector3 point, normal;
        if (body.world == world && LiveQueries::surfacePoint(*body.slot->body, from, to, point, &normal)) {
            hit.position = LivePhysics::fromWorldPoint(point, solver_);
            hit.relativePosition = LivePhysics::fromWorldPoint(world->actorPose(*body.slot).invXform(point), solver_);
            hit.normal = toQvVector(normal);
            hit.distance = LivePhysics::fromWorldLength(double((point - from).length()), solver_);
        }
        return true;
    }

    // The pose matters to a sweep alone, so a bad one does not fail a ray.
    btTransform offset;
    if (!LivePhysics::toWorldPose(pose, solver_, offset))
        return false;
    // Multiplying on the right keeps the pose's rotation and shifts the whole path: from (0, 0, 0)
    // to (10, 0, 0) with a pose at (0, 2, 0) sweeps from (0, 2, 0) to (10, 2, 0).
    const btTransform start = btTransform(btQuaternion::getIdentity(), from) * offset;
    const btTransform end = btTransform(btQuaternion::getIdentity(), to) * offset;
    LiveQueries::SweepHit sweepHit;
    if (!LiveQueries::sweep(*world, *swept, start, end, sweepHit))
        return false;
    // A negative user index wraps to a huge number and so fails the range test below.
    const auto index = static_cast<std::size_t>(sweepHit.object->getUserIndex());
    hit.entity = UserDataToEntity(sweepHit.object->getUserPointer());
    hit.position = LivePhysics::fromWorldPoint(sweepHit.point, solver_);
    // The slot must still hold the object that was hit; otherwise relativePosition keeps its fresh
    // value.
    if (index < world->slots().size() && world->slots()[index].body == sweepHit.object)
        hit.relativePosition =
            LivePhysics::fromWorldPoint(world->actorPose(world->slots()[index]).invXform(sweepHit.point), solver_);
    hit.normal = toQvVector(sweepHit.normal);
    // The offset moves both ends alike, so the path is still length long: a fraction of 0.25 over
    // 10 is 2.5 in world units.
    hit.distance = LivePhysics::fromWorldLength(double(sweepHit.fraction) * double(length), solver_);
    return true;
}

std::vector<QvPhysicsJointFn> QvPhysicsFn::getJoints() const {
    std::vector<QvPhysicsJointFn> joints;
    PhysicsWorld* world = currentWorld(solver_);
    if (world == nullptr)
        return joints;
    for (std::uint32_t i = 0; i < world->joints().size(); ++i) {
        const JointSlot& slot = world->joints()[i];
        // Slots without a constraint are passed over, and i stays the slot number that the handle
        // needs.
        if (slot.constraint != nullptr && slot.script && slot.kind == JointKind::kD6)
            joints.emplace_back(solver_, LivePhysics::jointRef(*world, i));
    }
    return joints;
}
