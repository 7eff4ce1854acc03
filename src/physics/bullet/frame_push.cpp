#include "physics/bullet/frame_push.h"
#include "physics/bullet/cluster_breakage.h"
#include "physics/bullet/cluster_state.h"
#include "physics/bullet/cluster_step.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/distance_joint.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/rigid.h"
#include "physics/bullet/solver_frame.h"

#include "foundation/math/edits.h"
#include "foundation/registry/globals.h"
#include "physics/instrument_receiver.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/oriented_joint.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "samples/sampler.h"
#include "scene/archetype_kinds.h"
#include "scene/components/script_flags.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/modes.h"

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

// Field forces with every component below this are none.
constexpr double kZeroForce = 1e-6;

void planFrame(const SolverFrame& frame) {
    PhysicsWorld& world = frame.world;
    const QvAnimationSample& current = frame.current;
    QvFramePushState& plan = frame.plan;
    plan.targets.clear();
    plan.fields.clear();
    plan.held.assign(world.slots().size(), 0);
    // Found once for the walk: nothing in it adds or removes components.
    const auto* handles = QvRegistry.findStorage<PhysicsBody>();
    const auto* masked = QvRegistry.findStorage<QvMaskedComponent>();
    const auto* frozen = QvRegistry.findStorage<QvFrozenComponent>();
    for (const auto& [entity, record] : current.transforms) {
        const std::uint32_t slot = slotIn(world, handles != nullptr ? handles->try_get(entity) : nullptr);
        if (slot == PhysicsWorld::kNoSlot || !world.slot(slot).dynamic)
            continue;
        const bool held =
            (masked != nullptr && masked->contains(entity)) || (frozen != nullptr && frozen->contains(entity));
        plan.held[slot] = held;
        if (held)
            world.setKinematic(slot, true);
        if (!world.slot(slot).kinematic)
            continue;
        QvKinematicTarget target;
        target.slot = slot;
        target.entity = entity;
        target.current = record.matrix;
        target.follows = Sampler::at(current.rigids, entity).kinematic;
        if (frame.previous != nullptr) {
            const auto found = frame.previous->transforms.find(entity);
            if (found != frame.previous->transforms.end()) {
                target.previous = found->second.matrix;
                target.interpolate = true;
            }
        }
        if (target.follows && !(isFinite(target.current) && (!target.interpolate || isFinite(target.previous)))) {
            refuse(entity, "an animated matrix");
            target.follows = false;
        }
        plan.targets.push_back(target);
    }
    for (const auto& [entity, field] : current.fields) {
        if (!field.active)
            continue;
        const std::uint32_t slot = slotIn(world, entity);
        if (slot != PhysicsWorld::kNoSlot && world.slot(slot).dynamic)
            plan.fields.push_back({slot, &field});
    }
}

void updateScene(const SolverFrame& frame) {
    if (isFinite(frame.settings.gravity))
        frame.world.setGravity(toBtVector3(frame.settings.gravity));
    else
        refuse(frame.solver, "the gravity");
    if (Material* floor = frame.world.floorMaterial())
        rigid::setFloorMaterial(*floor, frame.settings, frame.ui);
}

void updateRigids(const SolverFrame& frame) {
    PhysicsWorld& world = frame.world;
    const QvSolverComponent& settings = frame.settings;
    const QvSolverUIComponent& ui = frame.ui;
    auto* handles = QvRegistry.findStorage<PhysicsBody>();
    for (const auto& [entity, rigid] : frame.current.rigids) {
        // A handle is only ever found for a valid entity: destroying one takes its components first.
        const auto* handle = handles != nullptr ? handles->try_get(entity) : nullptr;
        if (handle == nullptr) {
            if (QvRegistry.valid(entity)) {
                QvRegistry.emplace<PhysicsBody>(entity);
                handles = QvRegistry.findStorage<PhysicsBody>();
            }
            continue;
        }
        const std::uint32_t index = slotIn(world, handle);
        if (index == PhysicsWorld::kNoSlot)
            continue;
        BodySlot& slot = world.slot(index);
        if (!slot.dynamic)
            continue;
        if (slot.kinematic != rigid.kinematic)
            world.setKinematic(index, rigid.kinematic);
        btRigidBody* body = slot.body;
        if (!slot.kinematic) {
            const int flags = body->getFlags();
            body->setFlags(rigid.ignoreGravity ? flags | BT_DISABLE_WORLD_GRAVITY : flags & ~BT_DISABLE_WORLD_GRAVITY);
            if (rigid.ignoreGravity)
                body->setGravity(btVector3(0, 0, 0));
            const float linear = settings.airDensity * rigid.linearDamping;
            const float angular = settings.airDensity * rigid.angularDamping;
            if (std::isfinite(linear) && std::isfinite(angular)) {
                slot.linearDamping = std::max(linear, 0.0f);
                slot.angularDamping = std::max(angular, 0.0f);
            } else {
                refuse(entity, "a damping");
            }
        }
        if (!rigid.collide)
            continue;
        const float stiffness = rigid.contactStiffness;
        if (std::isnan(stiffness)) {
            refuse(entity, "a contact stiffness");
            continue;
        }
        // The soft shapes' record points at the body's material, which spares the owner's array a look; a body of
        // hard pieces alone still has one, found there.
        const ShapeInfo* soft = slot.soft;
        Material* material = soft != nullptr ? soft->material : world.material(index);
        if (stiffness > 0.0f) {
            if (material != nullptr && std::isfinite(stiffness * ui.contactStiffness) &&
                std::isfinite(stiffness * rigid.contactDampingRatio * ui.contactDamping))
                rigid::setContactSpring(*material, rigid, ui);
        } else if (stiffness < 0.0f) {
            // A negative stiffness is rigid contact again, even after the body was made compliant.
            if (material != nullptr)
                material->compliant = false;
        }
        // Colliding whenever the stiffness is not 0, so that a stiffness animated from 0 back to a positive value
        // brings the collisions back.
        if (soft == nullptr)
            continue;
        const FilterData filter = soft->filter;
        const bool active = stiffness != 0.0f;
        if (((filter.word3 & kCollideActive) != 0) != active)
            world.setFilter(index, filter.word2,
                            active ? filter.word3 | kCollideActive : filter.word3 & ~kCollideActive, false);
    }
}

// Each distance joint takes its sampled settings (its distances too unless it keeps those it started with) and
// its anchors from its owner's joint frames, so that editing them between frames takes effect.
void pushDistanceJoints(const QvAnimationSample& current, double sceneScale) {
    for (const auto& [entity, settings] : current.distanceJoints) {
        const auto* handle = QvRegistry.valid(entity) ? QvRegistry.try_get<PhysicsDistanceJoint>(entity) : nullptr;
        DistanceJoint* joint = handle != nullptr ? joint::distanceOf(*handle) : nullptr;
        if (joint == nullptr)
            continue;
        // Method 0 keeps the distances the joint was built with.
        if (!joint::setDistanceSettings(*joint, settings, sceneScale, settings.method != 0))
            refuse(entity, "a distance setting");
        const auto* record = QvRegistry.try_get<QvJointComponent>(entity);
        if (record == nullptr)
            continue;
        if (!isFinite(record->parentFrame) || !isFinite(record->childFrame)) {
            refuse(entity, "a joint frame");
            continue;
        }
        PhysicsWorld& world = *handle->world;
        const btTransform parent = joint::jointFrame(joint::bodyOf(world, joint->getRigidBodyA()),
                                                     Math::toPhysicalScale(record->parentFrame, sceneScale));
        const btTransform child = joint::jointFrame(joint::bodyOf(world, joint->getRigidBodyB()),
                                                    Math::toPhysicalScale(record->childFrame, sceneScale));
        if (isFinite(parent) && isFinite(child))
            joint->setAnchors(parent.getOrigin(), child.getOrigin());
        else
            refuse(entity, "a joint frame");
    }
}

// The marker joints' per-frame state: a mixed marker follows its parent through its animated joint, any other
// through its six-axis joint, never both; the sampled influence shares the joint's pull between the two bodies
// (exactly 0.5 keeps what the joint had). A broken joint stays off. The distance joints come first.
void pushJoints(const SolverFrame& frame) {
    pushDistanceJoints(frame.current, frame.settings.sceneScale);
    // Found once for the walk: nothing in it adds or removes components.
    const auto* handles = QvRegistry.findStorage<PhysicsD6Joint>();
    const auto* records = QvRegistry.findStorage<QvJointComponent>();
    const auto* followers = QvRegistry.findStorage<PhysicsAnimatedJoint>();
    for (const auto& [entity, animation] : frame.current.jointAnimations) {
        const auto* handle = handles != nullptr ? handles->try_get(entity) : nullptr;
        if (handle == nullptr || handle->world == nullptr)
            continue;
        JointSlot& slot = handle->world->joint(handle->slot);
        D6Joint* joint = joint::d6Of(*handle);
        if (joint == nullptr || slot.broken)
            continue;
        const auto* record = records != nullptr ? records->try_get(entity) : nullptr;
        const bool mixed = record != nullptr && record->animated;
        if (const auto* animated = followers != nullptr ? followers->try_get(entity) : nullptr;
            animated != nullptr && animated->world != nullptr) {
            JointSlot& follower = animated->world->joint(animated->slot);
            if (follower.constraint != nullptr && !follower.broken) {
                animated->world->setJointEnabled(animated->slot, mixed);
                handle->world->setJointEnabled(handle->slot, !mixed);
            }
        }
        if (mixed)
            continue;
        const float influence = animation.influence;
        if (influence > 0.5f || influence < 0.5f)
            joint->setMassScales(2.0f * (1.0f - influence), 2.0f * (1.0f - influence), 2.0f * influence,
                                 2.0f * influence);
    }
}

// The mixed markers of the frame: a marker that follows its parent's animation through its animated joint, with
// its own and its parent's animated matrices at the previous and the current frame.
void planMixed(const SolverFrame& frame) {
    PhysicsWorld& world = frame.world;
    const QvAnimationSample& current = frame.current;
    const QvAnimationSample* previous = frame.previous;
    QvFramePushState& plan = frame.plan;
    plan.mixed.clear();
    // Found once for the walk, which adds no component.
    const auto* records = QvRegistry.findStorage<QvJointComponent>();
    if (records == nullptr)
        return;
    for (const auto& [entity, record] : current.transforms) {
        if (!QvRegistry.valid(entity))
            continue;
        // Most markers are not mixed: their joint record says so before their handles are looked up.
        const auto* joint = records->try_get(entity);
        if (joint == nullptr || !joint->animated)
            continue;
        const auto* handle = QvRegistry.try_get<PhysicsAnimatedJoint>(entity);
        const auto* oriented = QvRegistry.try_get<_OrientedJointComponent>(entity);
        if (handle == nullptr || handle->world != &world || oriented == nullptr || joint::d6Of(*handle) == nullptr)
            continue;
        const auto parent = current.transforms.find(joint->parent);
        if (parent == current.transforms.end())
            continue;
        QvMixedFollow follow;
        follow.joint = handle->slot;
        follow.current = record.matrix;
        follow.parentCurrent = parent->second.matrix;
        follow.parentFrame = oriented->parentFrame;
        if (previous != nullptr) {
            if (const auto found = previous->transforms.find(entity); found != previous->transforms.end()) {
                follow.previous = found->second.matrix;
                follow.interpolate = true;
            }
            if (const auto found = previous->transforms.find(joint->parent); found != previous->transforms.end()) {
                follow.parentPrevious = found->second.matrix;
                follow.parentInterpolate = true;
            }
        }
        if (!isFinite(follow.current) || !isFinite(follow.parentCurrent) || !isFinite(follow.parentFrame) ||
            (follow.interpolate && !isFinite(follow.previous)) ||
            (follow.parentInterpolate && !isFinite(follow.parentPrevious))) {
            refuse(entity, "an animated matrix");
            continue;
        }
        plan.mixed.push_back(follow);
    }
}

// The instrument objects of the solver's instrument members (enabled or not) with the value changes they gathered
// for the frame, copied once per frame so that the substeps allocate nothing. The note events were delivered when
// the frame was evaluated; value changes of a stepped frame are left to its substeps.
void planInstruments(const SolverFrame& frame) {
    QvFramePushState& plan = frame.plan;
    plan.instruments.clear();
    // Only members with gathered events take part: with none anywhere, the membership query has nothing to find.
    if (const auto* gatheredAll = QvRegistry.findStorage<QvInstrumentEvents>();
        gatheredAll == nullptr || gatheredAll->size() == 0)
        return;
    std::uint32_t count = 0;
    for (const QvEntity member : Scene::findMembers(frame.solver, kInstrument, false)) {
        const auto* gathered = QvRegistry.try_get<QvInstrumentEvents>(member);
        if (gathered == nullptr || gathered->valueEvents.empty() ||
            registeredReceiver(gathered->instrumentName) == nullptr)
            continue;
        plan.instruments.push_back({count, std::uint32_t(gathered->valueEvents.size())});
        for (const QvInstrumentEvent& event : gathered->valueEvents) {
            // Assigned over the copies of earlier frames, so that their strings keep their storage.
            if (count < plan.events.size()) {
                plan.events[count] = event;
                plan.eventTimes[count] = event.time;
            } else {
                plan.events.push_back(event);
                plan.eventTimes.push_back(event.time);
            }
            ++count;
        }
    }
}

} // namespace

void applyFields(const SolverFrame& frame) {
    if (Scene::getMode() == kAnimateMode && !QvGlobals->ctx().get<QvLiveManipulator>().includeFields)
        return;
    PhysicsWorld& world = frame.world;
    const double s = frame.settings.sceneScale;
    const auto metres = btScalar(kMetresPerUnit);
    for (const QvFieldPush& push : frame.plan.fields) {
        const BodySlot& slot = world.slot(push.slot);
        btRigidBody* body = slot.body;
        if (body == nullptr || slot.kinematic)
            continue;
        for (const QvFieldForce& pair : push.field->centroids) {
            const Math::Vector3<double>& f = pair.force;
            if (std::abs(f[0]) < kZeroForce && std::abs(f[1]) < kZeroForce && std::abs(f[2]) < kZeroForce)
                continue;
            if (!isFinite(f) || !isFinite(pair.position)) {
                refuse(slot.entity, "a field force");
                continue;
            }
            const btVector3 force = toBtVector3(f * s) * metres;
            body->activate();
            if (push.field->fieldCentroids != 0) {
                // At a point of the body: an impulse there whatever the solver's force mode.
                const btTransform actor = world.actorPose(slot);
                const btVector3 at = actor * (toBtVector3(pair.position * s) * metres);
                body->applyImpulse(force, at - body->getCenterOfMassPosition());
                continue;
            }
            switch (frame.forceMode) {
            case ForceMode::kForce:
                body->applyCentralForce(force);
                break;
            case ForceMode::kImpulse:
                body->applyCentralImpulse(force);
                break;
            case ForceMode::kVelocityChange:
                body->setLinearVelocity(body->getLinearVelocity() + force);
                break;
            case ForceMode::kAcceleration:
                body->applyCentralForce(force * btScalar(slot.mass));
                break;
            }
        }
    }
}

void pushFrame(const SolverFrame& frame) {
    QvFramePushState& plan = frame.plan;
    // A frame starts from what its sample recorded: no contact warm start survives from the frame before.
    frame.world.dropContacts();
    updateScene(frame);
    updateRigids(frame);
    // After the kinematic switches of the frame: planning holds masked and frozen bodies too.
    planFrame(frame);
    // Forces wait in the bodies until the step, so their place among the per-frame pushes changes nothing.
    if (!frame.settings.forcePerSubstep)
        applyFields(frame);
    // The per-frame and per-substep cluster updates pass over clusters without a state: with no state anywhere, the
    // membership query has nothing to find for them.
    if (const auto* states = QvRegistry.findStorage<ClusterState>(); states != nullptr && states->size() > 0)
        plan.clusters = cluster::enabledClusters(frame.solver, nullptr);
    else
        plan.clusters.clear();
    cluster::updateComponents(frame.solver, &plan.clusters);
    pushJoints(frame);
    planMixed(frame);
    planInstruments(frame);
}

} // namespace Quorvel
