// The substep loop of a solver's frame: after the per-frame push (frame_push.cpp), each of the frame's substeps of
// equal length moves the kinematic bodies to the animation interpolated between the previous and the current
// frame, pushes drives, the animated joints of mixed markers, field forces, fluid forces and live-mode overrides,
// hands every instrument the value changes gathered for the frame, and steps the world once (PhysicsWorld::step:
// Bullet's step, our damping and wake times, the break test and the contact records). Constraint forces are
// recorded after the last substep. simulate finds what the frame reads of its solver once, into the frame's context
// (solver_frame.h) that every stage takes, and marks the end of each stage in the solver's stage times. Main thread
// only.
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/cluster_breakage.h"
#include "physics/bullet/cluster_step.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/finite_checks.h"
#include "physics/bullet/frame_push.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/live_mode.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/read_back.h"
#include "physics/bullet/solver_frame.h"
#include "physics/fluid/fluid_forces.h"
#include "physics/instrument_receiver.h"

#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"
#include "foundation/math/interpolate.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/oriented_joint.h"
#include "records/packed_buffer.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/solver_stage_times.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/matrices.h"

#include <cmath>
#include <cstdint>

namespace Quorvel {

namespace {

// Impulses below this (physical units) are not worth recording.
constexpr double kMinimumImpulse = 1e-8;

// A drive of the frame as it is pushed: what was found for it in the registry and the sample. Null handle: the
// entity has no six-axis joint handle; null oriented: no oriented frames; null parent: no animated joint parent.
struct DrivePush {
    const DriveEntry* entry{nullptr};
    const PhysicsD6Joint* handle{nullptr};
    const _OrientedJointComponent* oriented{nullptr};
    const Math::Matrix4<double>* parent{nullptr};
    bool endEffector{false};
};

// The drives of one substep, each towards its sampled target; a world-space drive is relative to its joint parent's
// animated matrix when the sample has one. End effectors drive through their own constraint. The targets are the
// frame's, not the substep's, and only live posing changes drives during a frame, the same way at every substep:
// a joint that took its drive in an earlier substep still has it, and only the joints that did not (kinematic or
// asleep then) are tried again.
void pushJointTargets(const SolverFrame& frame, bool firstSubstep) {
    const float scale = frame.settings.sceneScale;
    const QvAnimationSample& current = frame.current;
    QvFramePushState& plan = frame.plan;
    // Found once for the pass: pushing drives adds no component.
    const auto* records = QvRegistry.findStorage<QvJointComponent>();
    const auto* handles = QvRegistry.findStorage<PhysicsD6Joint>();
    const auto* frames = QvRegistry.findStorage<_OrientedJointComponent>();
    // What a drive is pushed with: its joint handle, its oriented frames and, for a world-space drive, the animated
    // matrix of its joint parent. End effectors drive through their own constraint and are not found.
    const auto find = [&](const DriveEntry& entry) {
        const auto& [entity, drive] = entry;
        DrivePush push{&entry};
        push.endEffector = Archetypes::isarchetype(entity, kEndEffector);
        if (push.endEffector)
            return push;
        if (drive.worldspace && records != nullptr)
            if (const auto* joint = records->try_get(entity)) {
                const auto found = current.transforms.find(joint->parent);
                if (found != current.transforms.end())
                    push.parent = &found->second.matrix;
            }
        if (handles != nullptr && QvRegistry.valid(entity))
            push.handle = handles->try_get(entity);
        if (frames != nullptr)
            push.oriented = frames->try_get(entity);
        return push;
    };
    // Whether the drive is in its joint now; an end effector's never is.
    const auto apply = [&](const DrivePush& push) {
        return !push.endEffector && BulletSystem::updateDrive(push.entry->first, push.handle, push.oriented,
                                                              push.entry->second, push.parent, scale);
    };
    if (firstSubstep) {
        plan.pendingDrives.clear();
        for (const DriveEntry& entry : current.drives)
            if (!apply(find(entry)))
                plan.pendingDrives.push_back(&entry);
        return;
    }
    // A later substep found again what it pushes: what ran since may have added or removed components.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < plan.pendingDrives.size(); ++i)
        if (!apply(find(*plan.pendingDrives[i])))
            plan.pendingDrives[kept++] = plan.pendingDrives[i];
    plan.pendingDrives.resize(kept);
}

// Each mixed marker's animated joint takes the child frame that meets its parent frame exactly when the marker sits
// at its animated pose relative to its parent at this point of the frame, so the joint pulls it along the
// animation substep by substep.
void pushMixedFrames(const SolverFrame& frame, double fraction) {
    PhysicsWorld& world = frame.world;
    const double sceneScale = frame.settings.sceneScale;
    for (const QvMixedFollow& follow : frame.plan.mixed) {
        auto* joint = static_cast<D6Joint*>(world.joint(follow.joint).constraint);
        if (joint == nullptr)
            continue;
        const Math::Matrix4<double> child =
            follow.interpolate ? Math::interpolateMatrix(follow.previous, follow.current, fraction) : follow.current;
        const Math::Matrix4<double> parent =
            follow.parentInterpolate ? Math::interpolateMatrix(follow.parentPrevious, follow.parentCurrent, fraction)
                                     : follow.parentCurrent;
        Math::Matrix4<double> relative = Math::invert(parent) * child;
        if (sceneScale != 1.0)
            relative = Math::toPhysicalScale(relative, sceneScale);
        const btTransform frame = joint::jointFrame(joint::bodyOf(world, joint->getRigidBodyB()),
                                                    Math::invert(relative) * follow.parentFrame);
        // A degenerate matrix (zero scale) gives no frame; the joint keeps its last one.
        if (isFinite(frame))
            joint->setFrames(joint->parentFrame(), frame);
    }
}

// Substep i of the frame (from 1) hands every instrument its events with the solver, the substep, its length and
// the time i / n of the way from the frame before; the gathered events stay as they were.
void dispatchInstruments(const SolverFrame& frame, std::uint32_t i) {
    QvFramePushState& plan = frame.plan;
    for (const QvInstrumentDelivery& delivery : plan.instruments)
        for (std::uint32_t k = delivery.first; k < delivery.first + delivery.count; ++k) {
            QvInstrumentEvent& event = plan.events[k];
            event.scene = frame.solver;
            event.substep = std::int32_t(i);
            event.dt = frame.h;
            event.time = plan.eventTimes[k] - 1.0 + frame.f * double(i);
            deliverToInstrument(event.instrumentName, event);
        }
}

void moveKinematicBodies(const SolverFrame& frame, double fraction) {
    PhysicsWorld& world = frame.world;
    const double sceneScale = frame.settings.sceneScale;
    for (const QvKinematicTarget& target : frame.plan.targets) {
        const BodySlot& slot = world.slot(target.slot);
        if (!target.follows || !slot.kinematic || slot.body == nullptr)
            continue;
        btTransform pose;
        if (!target.interpolate || fraction == 1.0)
            pose = comPose(slot, target.current, sceneScale);
        else if (fraction == 0.0)
            pose = comPose(slot, target.previous, sceneScale);
        else
            pose = comPose(slot, Math::interpolateMatrix(target.previous, target.current, fraction), sceneScale);
        // A degenerate matrix (zero scale) gives no pose; the body stays where it is.
        if (isFinite(pose))
            slot.body->setWorldTransform(pose);
    }
}

void postSimulate(const SolverFrame& frame) {
    PhysicsWorld& world = frame.world;
    if (!frame.recordsJointForces() || world.constraintCount() == 0)
        return;
    for (const JointSlot& joint : world.joints()) {
        if (joint.constraint == nullptr || joint.feedback == nullptr || !Scene::valid(joint.owner) ||
            !Archetypes::isarchetype(joint.owner, kMarker))
            continue;
        auto* list = QvRegistry.try_get<QvContactPointList>(joint.owner);
        const std::uint32_t slot = slotIn(world, joint.owner);
        if (list == nullptr || slot == PhysicsWorld::kNoSlot)
            continue;
        // The force and torque on the joint's first body, in physical units.
        const Math::Vector3<double> linear = toQvVector(joint.feedback->m_appliedForceBodyA) * kUnitsPerMetre;
        const Math::Vector3<double> angular =
            toQvVector(joint.feedback->m_appliedTorqueBodyA) * (kUnitsPerMetre * kUnitsPerMetre);
        const Math::Vector3<double> impulse = linear * -frame.h;
        if (!(std::sqrt(Math::dot(impulse, impulse)) >= kMinimumImpulse))
            continue;
        QvContactPointInfo record;
        record.position = toQvPoint(world.slot(slot).body->getCenterOfMassPosition()) * kUnitsPerMetre;
        const double torque = std::sqrt(Math::dot(angular, angular));
        // A joint carrying no torque has no direction to draw: zero, not the NaN of normalising nothing.
        if (torque > 0.0 && std::isfinite(torque))
            record.normal = angular / torque;
        record.impulse = impulse;
        record.flags = 2;
        list->push_back(record);
    }
}

} // namespace

namespace BulletSystem {

QvStatus simulate(QvEntity solver, int) {
    const Stopwatch stopwatch;
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr)
        return kSuccess;
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    const std::uint64_t index = animation.currentIndex;
    const QvAnimationBufferComponent::SampleRef current = animation.at(index);
    QvAnimationBufferComponent::SampleRef previous;
    if (index > 0 && index < animation.size())
        previous = animation.at(index - 1);
    const auto* fields = QvRegistry.try_get<QvFieldsComponent>(solver);
    const double dt = Scene::getDeltaTime(solver) * double(settings.timeMultiplier);
    const std::uint32_t n = Scene::getSubsteps(solver);
    auto* times = QvRegistry.try_get<QvSolverStageTimes>(solver);
    const SolverFrame frame{
        .solver = solver,
        .settings = settings,
        .ui = QvRegistry.get<QvSolverUIComponent>(solver),
        .drawable = QvRegistry.try_get<QvSolverDrawableComponent>(solver),
        .world = *world,
        .current = *current,
        .previous = previous.get(),
        .plan = QvRegistry.get_or_emplace<QvFramePushState>(solver),
        .forceMode = toForceMode(fields ? fields->forceMode : std::int16_t{0}),
        .substeps = n,
        .h = n > 0 ? dt / double(n) : 0.0,
        .f = n > 0 ? double(1.0f / float(n)) : 0.0,
        .times = times != nullptr && times->open ? times : nullptr,
    };

    pushFrame(frame);
    frame.endStage(QvSolverStage::kPush);
    if (!std::isfinite(frame.h)) {
        refuse(solver, "a time step");
        return kSuccess;
    }
    // What cluster breakage measures impulses against.
    const auto frameTime = float(dt);
    for (std::uint32_t i = 1; i <= frame.substeps; ++i) {
        const double fraction = frame.f * double(i);
        moveKinematicBodies(frame, fraction);
        pushJointTargets(frame, i == 1);
        pushMixedFrames(frame, fraction);
        if (settings.forcePerSubstep)
            applyFields(frame);
        fluid::applyFluidForces(*world, settings, current->rigids, frame.h);
        live_mode::updateLiveMode(settings, *world, *current, frame.plan.held);
        cluster::updateAnimated(*current, settings.sceneScale);
        // Last before the step: an instrument sees everything this substep pushed.
        dispatchInstruments(frame, i);
        world->recordJointForces(i == frame.substeps && frame.recordsJointForces());
        frame.endStage(QvSolverStage::kSubstepPushes);
        stepWorld(*world, frame.h);
        cluster::updateBreakage(solver, frame.h, frameTime, &frame.plan.clusters);
        frame.endStage(QvSolverStage::kWorldStep);
    }
    postSimulate(frame);
    frame.endStage(QvSolverStage::kJointForces);
    if (auto* telemetry = QvGlobals->ctx().find<QvTelemetry>())
        telemetry->step.update(stopwatch.ms());
    return kSuccess;
}

} // namespace BulletSystem

void PhysicsWorld::step(float h) {
    if (!jointListInOrder_) {
        world_.setConstraintList(joints_);
        jointListInOrder_ = true;
        // Bullet empties the feedback of the joints it steps; one out of the world reads no force either.
        for (const JointSlot& joint : joints_)
            if (joint.constraint != nullptr && !joint.inWorld) {
                joint.feedback->m_appliedForceBodyA.setZero();
                joint.feedback->m_appliedTorqueBodyA.setZero();
                joint.feedback->m_appliedForceBodyB.setZero();
                joint.feedback->m_appliedTorqueBodyB.setZero();
            }
    }
    reachContactsAhead(dispatcher_, h, world_.getGravity().length());
    world_.stepSimulation(h, 0, h);
    for (BodySlot& slot : slots_) {
        btRigidBody* body = slot.body;
        if (body == nullptr || !slot.dynamic || slot.kinematic || !body->isActive())
            continue;
        if (slot.linearDamping > 0.0f)
            body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + h * slot.linearDamping)));
        if (slot.angularDamping > 0.0f)
            body->setAngularVelocity(body->getAngularVelocity() * (1.0f / (1.0f + h * slot.angularDamping)));
        if (body->getDeactivationTime() >= slot.wakeTime) {
            body->setActivationState(ISLAND_SLEEPING);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    processBreaks();
    if (settings_.recordContacts)
        recordContacts();
}

void PhysicsWorld::processBreaks() {
    // Most joints never break: their slots and constraints stay out of the cache.
    for (const std::uint32_t index : breakable_) {
        JointSlot& slot = joints_[index];
        if (slot.constraint == nullptr || slot.broken ||
            (std::isinf(slot.breakForce) && std::isinf(slot.breakTorque)) || !slot.constraint->isEnabled())
            continue;
        const btJointFeedback& feedback = *slot.feedback;
        const btRigidBody& child = slot.constraint->getRigidBodyB();
        const btVector3 arm = child.getCenterOfMassTransform().getBasis() * slot.childAnchor;
        const btVector3& force = feedback.m_appliedForceBodyB;
        const btVector3 torque = feedback.m_appliedTorqueBodyB - arm.cross(force);
        if (!(force.length() > slot.breakForce) && !(torque.length() > slot.breakTorque))
            continue;
        setJointEnabled(index, false);
        slot.broken = true;
        if (auto* record = QvRegistry.try_get<QvJointComponent>(slot.owner))
            record->broken = true;
    }
}

void PhysicsWorld::recordContacts() {
    const btCollisionObject* floor = floorSlot_ == kNoSlot ? nullptr : slots_[floorSlot_].body;
    const int manifolds = dispatcher_.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const bool staticOrKinematic = a->isStaticOrKinematicObject() || b->isStaticOrKinematicObject();
        const QvEntity e0 = UserDataToEntity(a->getUserPointer());
        const QvEntity e1 = UserDataToEntity(b->getUserPointer());
        if (!Scene::valid(e0) || !Scene::valid(e1))
            continue;
        auto* list0 = QvRegistry.try_get<QvContactPointList>(e0);
        auto* list1 = QvRegistry.try_get<QvContactPointList>(e1);
        const bool floor0 = a == floor, floor1 = b == floor;
        if (!((floor0 || list0) && (list1 || (floor1 && list0))))
            continue;
        // Markers of no character are not "the same character".
        const auto* character0 = QvRegistry.try_get<QvCharacterComponent>(e0);
        const auto* character1 = QvRegistry.try_get<QvCharacterComponent>(e1);
        const bool sameCharacter =
            character0 && character1 && character0->entity != QvNull && character0->entity == character1->entity;
        const std::uint32_t kind = (staticOrKinematic ? 9u : 1u) + (sameCharacter ? 16u : 0u);
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            QvContactPointInfo record;
            record.position = toQvPoint(point.m_positionWorldOnB) * kUnitsPerMetre;
            record.normal = toQvVector(point.m_normalWorldOnB);
            record.impulse = toQvVector(point.m_normalWorldOnB * point.m_appliedImpulse) * kUnitsPerMetre;
            record.flags = kind;
            if (std::sqrt(Math::dot(record.impulse, record.impulse)) < kMinimumImpulse)
                continue;
            if (list0)
                list0->push_back(record);
            if (list1)
                list1->push_back(record);
        }
    }
}

} // namespace Quorvel
