/*
 * Turns stored references into pointers to live bodies and joints, and converts points, poses and
 * lengths between render scale and Bullet's metres. A reference holds an owner entity and a
 * generation, plus an entity for a body or a slot for a joint. Resolving checks the owner's
 * current world first and the object in it second, and a failure at either step gives an empty
 * result. The pointers returned are not owned, and are looked up anew on each call.
 */
#include "physics/fn/live_objects.h"

#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/distance_joint.h"
#include "physics/bullet/finite_checks.h"

#include "foundation/registry/globals.h"
#include "records/physics_handles.h"
#include "scene/scale_conversions.h"

#include <cmath>

namespace Quorvel::LivePhysics {

PhysicsWorld* worldAt(QvEntity owner, std::uint64_t generation) {
    if (owner == QvNull || !QvRegistry.valid(owner))
        return nullptr;
    const auto* scene = QvRegistry.try_get<PhysicsScene>(owner);
    // A rebuilt scene on the same owner entity differs in generation, so references to the former
    // world stop here.
    if (scene == nullptr || scene->generation != generation)
        return nullptr;
    return scene->world.get();
}

QvLiveObjectRef worldRef(const PhysicsWorld& world) {
    QvLiveObjectRef ref;
    ref.owner = world.solver();
    // With no valid solver or no scene on it, the generation keeps its default value.
    if (const auto* scene = QvRegistry.valid(ref.owner) ? QvRegistry.try_get<PhysicsScene>(ref.owner) : nullptr)
        ref.generation = scene->generation;
    return ref;
}

LiveBody movingBodyOf(QvEntity entity) {
    if (entity == QvNull || !QvRegistry.valid(entity))
        return {};
    const auto* handle = QvRegistry.try_get<PhysicsBody>(entity);
    if (handle == nullptr || handle->world == nullptr)
        return {};
    BodySlot& slot = handle->world->slot(handle->slot);
    // Bodies whose slot is not marked dynamic count as not found, just like an entity without a
    // body.
    if (slot.body == nullptr || !slot.dynamic)
        return {};
    return {handle->world, &slot, handle->slot};
}

LiveBody resolveBody(const QvPhysicsFnBase& handle) {
    if (handle.kind() != QvPhysicsFnBase::Kind::kLink)
        return {};
    const QvLiveObjectRef& ref = handle.ref();
    PhysicsWorld* world = worldAt(ref.owner, ref.generation);
    if (world == nullptr)
        return {};
    const LiveBody body = movingBodyOf(ref.entity);
    // The entity's body now, as long as it is still in the world the link was found in (a marker rebuilt alone
    // keeps its link; one whose world was rebuilt does not).
    return body.world == world ? body : LiveBody{};
}

// The slot number is checked against the joint list before use, and the constraint's actual class
// must match the handle's kind. A handle of neither joint kind gets an empty result.
LiveJoint resolveJoint(const QvPhysicsFnBase& handle) {
    const QvLiveObjectRef& ref = handle.ref();
    PhysicsWorld* world = worldAt(ref.owner, ref.generation);
    if (world == nullptr || ref.slot >= world->joints().size())
        return {};
    JointSlot& slot = world->joint(ref.slot);
    // Slots are never reused within a world: a joint there now is the one the handle was made for.
    if (slot.constraint == nullptr)
        return {};
    const bool fits = handle.kind() == QvPhysicsFnBase::Kind::kJoint
                          ? dynamic_cast<D6Joint*>(slot.constraint) != nullptr
                          : handle.kind() == QvPhysicsFnBase::Kind::kDistanceJoint &&
                                dynamic_cast<DistanceJoint*>(slot.constraint) != nullptr;
    return fits ? LiveJoint{world, &slot, ref.slot} : LiveJoint{};
}

// A body is named by entity, so it is still found if its slot changes; a joint is named by its
// slot alone.
QvLiveObjectRef bodyRef(const PhysicsWorld& world, QvEntity entity) {
    QvLiveObjectRef ref = worldRef(world);
    ref.entity = entity;
    return ref;
}

QvLiveObjectRef jointRef(const PhysicsWorld& world, std::uint32_t slot) {
    QvLiveObjectRef ref = worldRef(world);
    ref.slot = slot;
    return ref;
}

btVector3 toWorldPoint(const Math::Vector3<double>& point, QvEntity solver) {
    return toBtVector3(Scene::toPhysicalScale(point, solver) * kMetresPerUnit);
}

Math::Vector3<double> fromWorldPoint(const btVector3& point, QvEntity solver) {
    return Scene::toRenderScale(toQvPoint(point) * kUnitsPerMetre, solver);
}

// On failure the output is left untouched. The result is tested as well as the input, because a
// finite matrix can still give a non-finite transform.
bool toWorldPose(const Math::Matrix4<double>& pose, QvEntity solver, btTransform& out) {
    if (!isFinite(pose))
        return false;
    const btTransform made = toBtPose(Scene::toPhysicalScale(pose, solver), kMetresPerUnit);
    if (!isFinite(made))
        return false;
    out = made;
    return true;
}

Math::Matrix4<double> fromWorldPose(const btTransform& pose, QvEntity solver) {
    Math::Matrix4<double> matrix = toQvMatrix(pose);
    // Replaces the whole translation column, so the unit factor reaches the position but not the
    // rotation. The scene scale is taken out afterwards, the reverse of the order in toWorldPose.
    matrix[3] = Math::Vector4<double>(toQvPoint(pose.getOrigin()) * kUnitsPerMetre, 1.0);
    return Scene::toRenderScale(matrix, solver);
}

// A length of 10 at scene scale 2 becomes 20 times kMetresPerUnit; fromWorldLength divides the 2
// out again.
double toWorldLength(double length, QvEntity solver) {
    return length * Scene::getSceneScale(solver) * kMetresPerUnit;
}

double fromWorldLength(double metres, QvEntity solver) {
    const double scale = Scene::getSceneScale(solver);
    // A zero scene scale has no inverse, so the result is 0 instead of an infinity or NaN.
    return scale == 0.0 ? 0.0 : metres * kUnitsPerMetre / scale;
}

// Transforms apply right to left: the joint frame is placed in the centre-of-mass frame, which is
// then placed in the actor's. frameInCom undoes this as long as the slot's two transforms are
// inverses of each other.
btTransform frameInActor(const BodySlot* body, const btTransform& comFrame) {
    return body ? body->comInActor * comFrame : comFrame;
}

btTransform frameInCom(const BodySlot* body, const btTransform& actorFrame) {
    return body ? body->actorInCom * actorFrame : actorFrame;
}

} // namespace Quorvel::LivePhysics
