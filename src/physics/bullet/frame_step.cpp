#include "physics/bullet/frame_step.h"
#include "physics/bullet/cluster_breakage.h"
#include "physics/bullet/cluster_state.h"
#include "physics/bullet/cluster_step.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/joint_setup.h"
#include "physics/fluid/fluid_forces.h"

#include "archetypes/components/geometry_description.h"
#include "archetypes/components/instrument_events.h"
#include "archetypes/components/joint.h"
#include "archetypes/components/membership_components.h"
#include "archetypes/components/mesh_input.h"
#include "archetypes/components/selectable.h"
#include "archetypes/components/solver.h"
#include "archetypes/components/solver_drawable.h"
#include "archetypes/components/transform_records.h"
#include "archetypes/instrument_base.h"
#include "foundation/logging.h"
#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"
#include "foundation/math/interpolate.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/live_mode.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/rigid.h"
#include "physics/cluster_sampling.h"
#include "physics/components/oriented_joint.h"
#include "physics/components/physics_handles.h"
#include "physics/physics_records.h"
#include "samples/packed_buffer.h"
#include "samples/packing.h"
#include "samples/sampler.h"
#include "scene/archetype_kinds.h"
#include "scene/components/script_flags.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/membership.h"
#include "scene/modes.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Quorvel {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

// Impulses below this (physical units) are not worth recording.
constexpr double kMinimumImpulse = 1e-8;
// Field forces with every component below this are none.
constexpr double kZeroForce = 1e-6;
constexpr float kBoundsInflation = 1.01f;
// Made at compile time: copying it costs no loop per record written.
constexpr Math::Matrix4<double> kIdentity{};

// How many records a walk finds, and asks the lines of, before it works on them: enough for their misses to overlap,
// few enough for what they asked for to stay in the nearest cache until it is used.
constexpr std::size_t kLookAhead = 32;

// Asks for the cache lines of [at, at + bytes) to be read, to be used soon.
void prefetch(const void* at, std::size_t bytes) {
    constexpr std::size_t kLine = 64;
    const auto first = reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t(kLine - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(at) + bytes;
    for (std::uintptr_t line = first; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The lines of a body that reading its pose and motion back reads.
void prefetchBody(const btRigidBody& body) {
    prefetch(&body.getWorldTransform(), sizeof(btTransform));
    prefetch(&body.getLinearVelocity(), sizeof(btVector3));
    prefetch(&body.getAngularVelocity(), sizeof(btVector3));
}

// One drive of a sample: its entity and its settings.
using DriveEntry = QvSampleTable<QvDriveComponent>::value_type;

// A drive of the frame as it is pushed: what was found for it in the registry and the sample. Null handle: the
// entity has no six-axis joint handle; null oriented: no oriented frames; null parent: no animated joint parent.
struct DrivePush {
    const DriveEntry* entry{nullptr};
    const PhysicsD6Joint* handle{nullptr};
    const _OrientedJointComponent* oriented{nullptr};
    const Math::Matrix4<double>* parent{nullptr};
    bool endEffector{false};
};

// A kinematic body's animation over the frame: its matrix at the previous and the current frame.
struct KinematicTarget {
    std::uint32_t slot{0};
    QvEntity entity{QvNull};
    Math::Matrix4<double> previous;
    Math::Matrix4<double> current;
    bool interpolate{false};
    // The animation marks the body kinematic, so it follows; a masked or frozen body only holds still.
    bool follows{false};
};

struct FieldPush {
    std::uint32_t slot{0};
    const QvFieldComponent* field{nullptr};
};

// A mixed marker's animation over the frame, its parent's, and the animated joint that holds it to them.
struct MixedFollow {
    std::uint32_t joint{0};
    Math::Matrix4<double> previous;
    Math::Matrix4<double> current;
    Math::Matrix4<double> parentPrevious;
    Math::Matrix4<double> parentCurrent;
    bool interpolate{false};
    bool parentInterpolate{false};
    // The joint frame in the parent (physical units), which the child frame is made to meet.
    Math::Matrix4<double> parentFrame;
};

// The value changes one instrument object receives at every substep: a range of the frame's copies.
struct InstrumentDelivery {
    const QvInstrumentBase* instrument{nullptr};
    std::uint32_t first{0};
    std::uint32_t count{0};
};

// What the substeps of one frame read, gathered once per frame into storage that keeps its capacity, so that the
// substeps walk arrays and never look an entity up. Lives on the solver.
struct FrameStepScratch {
    std::vector<KinematicTarget> targets;
    std::vector<FieldPush> fields;
    // Per slot: the body is masked or frozen, so live mode leaves its damping alone.
    std::vector<std::uint8_t> held;
    std::vector<MixedFollow> mixed;
    std::vector<InstrumentDelivery> instruments;
    // The frame's value changes, copied so that a dispatch reaching back into the registry moves nothing the
    // substeps read; each substep rewrites their delivery fields, times from the gathered ones.
    std::vector<QvInstrumentEvent> events;
    std::vector<double> eventTimes;
    // The drives of the frame's sample that no substep has put in their joints yet, in the sample's order; the
    // sample stays as it is through the frame's substeps, so its entries stay where they are.
    std::vector<const DriveEntry*> pendingDrives;
    // The first substep's drives as found, in the sample's order.
    std::vector<DrivePush> drives;
    // By the drive's place in the sample's order: what its target was last made from, kept from frame to frame.
    // A drive that moved to another place finds another's memo there, which names another joint or other inputs.
    std::vector<joint::DriveMemo> driveMemos;
    // The solver's enabled clusters, found once for the frame rather than by a membership query per substep.
    std::vector<QvEntity> clusters;
};

// A body the fetch records: its slot, its record in the sample, and its handle and contact list in the registry
// (null when it has none).
struct RecordedBody {
    std::uint32_t slot{0};
    QvTransformComponent* record{nullptr};
    const PhysicsBody* handle{nullptr};
    const QvContactPointList* contacts{nullptr};
};

// The sample a fetch writes, kept on the solver, and the payload it was last stored as. Settled as it is stored, it
// is that payload unpacked, so the next frame, which starts from the frame it follows, need not unpack it again.
struct FetchScratch {
    QvSimulationSample sample;
    QvSimulationBufferComponent::PayloadRef stored;
    // The bodies the fetch records, by slot, with their records in the sample (which keeps its entries in place
    // until the bodies are put back) and their handles and contact lists in the registry.
    std::vector<RecordedBody> recorded;
    // Every record of the sample's transform table holds the identity as its previous matrix, bit for bit: true of
    // an empty sample and of one whose every record the fetch wrote, and kept so by the fetch and settling, neither of
    // which writes another. Unknown for a sample unpacked from a payload, until every record has been written.
    bool identityPrevious{true};
};

PhysicsWorld* worldOf(QvEntity solver) {
    auto* scene = QvRegistry.try_get<PhysicsScene>(solver);
    return scene ? scene->world.get() : nullptr;
}

// The slot of the handle's body in this world, or kNoSlot.
std::uint32_t slotIn(PhysicsWorld& world, const PhysicsBody* handle) {
    if (handle == nullptr || handle->world != &world || world.slot(handle->slot).body == nullptr)
        return PhysicsWorld::kNoSlot;
    return handle->slot;
}

// The slot of the entity's body in this world, or kNoSlot.
std::uint32_t slotIn(PhysicsWorld& world, QvEntity entity) {
    return slotIn(world, QvRegistry.try_get<PhysicsBody>(entity));
}

// The collision object of an entity's body in this world: the floor's for the solver.
const btCollisionObject* objectIn(PhysicsWorld& world, QvEntity entity) {
    if (entity == world.solver())
        return world.floorSlot() == PhysicsWorld::kNoSlot ? nullptr : world.slot(world.floorSlot()).body;
    if (!QvRegistry.valid(entity))
        return nullptr;
    const std::uint32_t slot = slotIn(world, entity);
    return slot == PhysicsWorld::kNoSlot ? nullptr : world.slot(slot).body;
}

void refuse(QvEntity entity, std::string_view what) {
    log().warn("Ignored {} of {} that is not a finite number", what, fmt::streamed(entity));
}

// Scene units per metre of the bounds a record keeps.
double boundsUnits(double sceneScale) {
    return sceneScale != 1.0 ? kUnitsPerMetre / sceneScale : kUnitsPerMetre;
}

// The record's extras: the body's inflated bounds, minimum then maximum, in scene units.
void writeBounds(const BodySlot& slot, double units, QvTransformComponent& record) {
    btVector3 min, max;
    bodyBounds(slot, kBoundsInflation, min, max);
    for (int axis = 0; axis < 3; ++axis) {
        record.motionExtras[std::size_t(axis)] = float(double(min[axis]) * units);
        record.motionExtras[std::size_t(axis) + 3] = float(double(max[axis]) * units);
    }
}

void planFrame(PhysicsWorld& world, const QvAnimationSample& current, const QvAnimationSample* previous,
               FrameStepScratch& plan) {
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
        KinematicTarget target;
        target.slot = slot;
        target.entity = entity;
        target.current = record.matrix;
        target.follows = Sampler::at(current.rigids, entity).kinematic;
        if (previous != nullptr) {
            const auto found = previous->transforms.find(entity);
            if (found != previous->transforms.end()) {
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

void updateScene(QvEntity solver, const QvSolverComponent& settings) {
    if (isFinite(settings.gravity))
        BulletSystem::setGravity(solver, settings.gravity);
    else
        refuse(solver, "the gravity");
    rigid::updateFloor(solver);
}

void updateRigids(QvEntity solver, PhysicsWorld& world, const QvSolverComponent& settings,
                  const QvAnimationSample& sample) {
    const auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    auto* handles = QvRegistry.findStorage<PhysicsBody>();
    for (const auto& [entity, rigid] : sample.rigids) {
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

void applyFields(PhysicsWorld& world, const QvSolverComponent& settings, ForceMode mode, const FrameStepScratch& plan) {
    if (Scene::getMode() == kAnimateMode && !QvGlobals->ctx().get<QvLiveManipulator>().includeFields)
        return;
    const double s = settings.sceneScale;
    const auto metres = btScalar(kMetresPerUnit);
    for (const FieldPush& push : plan.fields) {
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
            switch (mode) {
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
void pushJoints(QvEntity solver, const QvAnimationSample& current) {
    pushDistanceJoints(current, QvRegistry.get<QvSolverComponent>(solver).sceneScale);
    // Found once for the walk: nothing in it adds or removes components.
    const auto* handles = QvRegistry.findStorage<PhysicsD6Joint>();
    const auto* records = QvRegistry.findStorage<QvJointComponent>();
    const auto* followers = QvRegistry.findStorage<PhysicsAnimatedJoint>();
    for (const auto& [entity, animation] : current.jointAnimations) {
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

// The drives of one substep, each towards its sampled target; a world-space drive is relative to its joint parent's
// animated matrix when the sample has one. End effectors drive through their own constraint. The targets are the
// frame's, not the substep's, and only live posing changes drives during a frame, the same way at every substep:
// a joint that took its drive in an earlier substep still has it, and only the joints that did not (kinematic or
// asleep then) are tried again.
void pushJointTargets(QvEntity solver, const QvAnimationSample& current, FrameStepScratch& plan, bool firstSubstep) {
    const float scale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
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
    const auto apply = [&](const DrivePush& push, joint::DriveMemo* memo) {
        return !push.endEffector && BulletSystem::updateDrive(push.entry->first, push.handle, push.oriented,
                                                              push.entry->second, push.parent, scale, memo);
    };
    if (firstSubstep) {
        // The drives are found a batch before they are pushed. The lookups of one drive hang on one another, miss
        // after miss, and pushing one is long enough that the next drive's lookups would only start once it is done;
        // found in a pass of their own, many drives' lookups are under way at once, and the records the push reads
        // next are asked for on the way. A batch is small enough that those are still at hand when it is pushed.
        plan.drives.clear();
        plan.pendingDrives.clear();
        plan.driveMemos.resize(current.drives.size());
        std::size_t pushed = 0;
        const auto pushFound = [&] {
            for (; pushed < plan.drives.size(); ++pushed)
                if (!apply(plan.drives[pushed], &plan.driveMemos[pushed]))
                    plan.pendingDrives.push_back(plan.drives[pushed].entry);
        };
        for (const DriveEntry& entry : current.drives) {
            const DrivePush& push = plan.drives.emplace_back(find(entry));
            prefetch(&entry.second.target, sizeof(entry.second.target));
            if (push.oriented != nullptr) {
                prefetch(&push.oriented->parentFrameInverse, sizeof(push.oriented->parentFrameInverse));
                prefetch(&push.oriented->childFrame, sizeof(push.oriented->childFrame));
            }
            if (push.handle != nullptr)
                if (const D6Joint* d6 = joint::d6Of(*push.handle)) {
                    prefetch(d6, sizeof(btTypedConstraint));
                    prefetch(&d6->drive(D6Drive(0)), sizeof(JointDrive) * (std::size_t(D6Drive::kSlerp) + 1));
                    prefetch(&d6->drivePosition(), sizeof(btTransform));
                }
            if (plan.drives.size() - pushed == kLookAhead)
                pushFound();
        }
        pushFound();
        return;
    }
    // A later substep found again what it pushes: what ran since may have added or removed components.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < plan.pendingDrives.size(); ++i)
        if (!apply(find(*plan.pendingDrives[i]), nullptr))
            plan.pendingDrives[kept++] = plan.pendingDrives[i];
    plan.pendingDrives.resize(kept);
}

// The mixed markers of the frame: a marker that follows its parent's animation through its animated joint, with
// its own and its parent's animated matrices at the previous and the current frame.
void planMixed(PhysicsWorld& world, const QvAnimationSample& current, const QvAnimationSample* previous,
               FrameStepScratch& plan) {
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
        MixedFollow follow;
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

// Each mixed marker's animated joint takes the child frame that meets its parent frame exactly when the marker sits
// at its animated pose relative to its parent at this point of the frame, so the joint pulls it along the
// animation substep by substep.
void pushMixedFrames(PhysicsWorld& world, const FrameStepScratch& plan, double fraction, double sceneScale) {
    for (const MixedFollow& follow : plan.mixed) {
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

// The instrument objects of the solver's instrument members (enabled or not) with the value changes they gathered
// for the frame, copied once per frame so that the substeps allocate nothing. The note events were delivered when
// the frame was evaluated; value changes of a stepped frame are left to its substeps.
void planInstruments(QvEntity solver, FrameStepScratch& plan) {
    plan.instruments.clear();
    // Only members with gathered events take part: with none anywhere, the membership query has nothing to find.
    if (const auto* gatheredAll = QvRegistry.findStorage<QvInstrumentEvents>();
        gatheredAll == nullptr || gatheredAll->size() == 0)
        return;
    std::uint32_t count = 0;
    for (const QvEntity member : Scene::findMembers(solver, kInstrument, false)) {
        const auto* gathered = QvRegistry.try_get<QvInstrumentEvents>(member);
        if (gathered == nullptr || gathered->instrument == nullptr || gathered->valueChanges.empty())
            continue;
        plan.instruments.push_back({gathered->instrument, count, std::uint32_t(gathered->valueChanges.size())});
        for (const QvInstrumentEvent& event : gathered->valueChanges) {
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

// Substep i of the frame (from 1) hands every instrument its events with the solver, the substep, its length and
// the time i / n of the way from the frame before; the gathered events stay as they were.
void dispatchInstruments(QvEntity solver, FrameStepScratch& plan, std::uint32_t i, double f, double h) {
    for (const InstrumentDelivery& delivery : plan.instruments)
        for (std::uint32_t k = delivery.first; k < delivery.first + delivery.count; ++k) {
            QvInstrumentEvent& event = plan.events[k];
            event.scene = solver;
            event.substep = std::int32_t(i);
            event.dt = h;
            event.time = plan.eventTimes[k] - 1.0 + f * double(i);
            delivery.instrument->dispatch(event);
        }
}

void moveKinematicBodies(PhysicsWorld& world, const FrameStepScratch& plan, double fraction, double sceneScale) {
    for (const KinematicTarget& target : plan.targets) {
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

// Whether the frame ends with constraint-force records.
bool recordsJointForces(QvEntity solver) {
    const auto* drawable = QvRegistry.try_get<QvSolverDrawableComponent>(solver);
    return drawable != nullptr && drawable->drawContacts;
}

void postSimulate(QvEntity solver, PhysicsWorld& world, double h) {
    if (!recordsJointForces(solver) || world.constraintCount() == 0)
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
        const Math::Vector3<double> impulse = linear * -h;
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

void recordRestingContacts(const PhysicsWorld& world, QvSimulationSample& sample) {
    sample.restingContacts.clear();
    thread_local std::vector<CarriedPoint> points;
    points.clear();
    world.gatherContacts(points);
    for (const CarriedPoint& point : points) {
        const QvEntity a = UserDataToEntity(point.a->getUserPointer());
        const QvEntity b = UserDataToEntity(point.b->getUserPointer());
        if (!QvRegistry.valid(a) || !QvRegistry.valid(b))
            continue;
        const auto other = static_cast<std::uint32_t>(b);
        QvContactPointInfo first;
        first.position = toQvPoint(point.localA);
        first.normal = toQvVector(point.normal);
        first.impulse = {double(point.impulse), double(point.lateral1), double(point.lateral2)};
        first.reserved = std::uint16_t(other & 0xffffu);
        QvContactPointInfo second;
        second.position = toQvPoint(point.localB);
        second.reserved = std::uint16_t(other >> 16);
        auto& list = sample.restingContacts[a];
        list.push_back(first);
        list.push_back(second);
    }
}

std::vector<CarriedPoint> restingContactsOf(PhysicsWorld& world, const QvSimulationSample& sample) {
    std::vector<QvEntity> keys;
    keys.reserve(sample.restingContacts.size());
    for (const auto& entry : sample.restingContacts)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    std::vector<CarriedPoint> points;
    for (const QvEntity key : keys) {
        const btCollisionObject* a = objectIn(world, key);
        const std::vector<QvContactPointInfo>& list = sample.restingContacts.at(key);
        if (a == nullptr)
            continue;
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            const QvContactPointInfo& first = list[i];
            const QvContactPointInfo& second = list[i + 1];
            const auto other = QvEntity{std::uint32_t(first.reserved) | std::uint32_t(second.reserved) << 16};
            const btCollisionObject* b = objectIn(world, other);
            if (b == nullptr)
                continue;
            points.push_back({a, b, toBtVector3(first.position), toBtVector3(second.position),
                              toBtVector3(first.normal), float(first.impulse[0]), float(first.impulse[1]),
                              float(first.impulse[2])});
        }
    }
    return points;
}

bool isFinite(const Math::Matrix4<double>& m) {
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

bool isFinite(const Math::Vector3<double>& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool isFinite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    const btVector3& o = t.getOrigin();
    return std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w()) &&
           std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z());
}

namespace {

// isFinite for a pose made of two rotations, read off its elements instead of its quaternion: such a basis has no
// element beyond a few in size, so the quaternion cannot overflow, every branch of its conversion takes the root of
// at least 1, and every element enters it, so it is finite exactly when all elements are.
bool finiteBasis(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    const btVector3& o = t.getOrigin();
    return std::isfinite(b[0].x()) && std::isfinite(b[0].y()) && std::isfinite(b[0].z()) && std::isfinite(b[1].x()) &&
           std::isfinite(b[1].y()) && std::isfinite(b[1].z()) && std::isfinite(b[2].x()) && std::isfinite(b[2].y()) &&
           std::isfinite(b[2].z()) && std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z());
}

} // namespace

btTransform comPose(const BodySlot& slot, const Math::Matrix4<double>& matrix, double sceneScale) {
    return toBtPose(matrix, sceneScale * kMetresPerUnit) * slot.comInActor;
}

void placeBody(PhysicsWorld& world, std::uint32_t index, const QvTransformComponent& record, double sceneScale,
               bool velocities) {
    BodySlot& slot = world.slot(index);
    const btTransform pose = comPose(slot, record.matrix, sceneScale);
    if (!finiteBasis(pose)) {
        refuse(slot.entity, "a stored pose");
        return;
    }
    world.teleport(index, pose);
    if (!velocities || slot.kinematic)
        return;
    if (!isFinite(record.linearVelocity) || !isFinite(record.angularVelocity)) {
        refuse(slot.entity, "a stored velocity");
        return;
    }
    slot.body->setLinearVelocity(toBtVector3(record.linearVelocity * kMetresPerUnit));
    slot.body->setAngularVelocity(toBtVector3(record.angularVelocity));
}

void bodyBounds(const BodySlot& slot, float inflation, btVector3& min, btVector3& max) {
    const btRigidBody* body = slot.body;
    const btCollisionShape* shape = body->getCollisionShape();
    const btTransform& pose = body->getWorldTransform();
    auto tight = [](const btCollisionShape* child, const btTransform& t, btVector3& lo, btVector3& hi) {
        child->getAabb(t, lo, hi);
        // Hulls carry their margin outside; boxes and spheres keep theirs inside their dimensions.
        if (child->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
            const btVector3 margin(child->getMargin(), child->getMargin(), child->getMargin());
            lo += margin;
            hi -= margin;
        }
    };
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        min = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        max = -min;
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            btVector3 lo, hi;
            tight(compound->getChildShape(i), pose * compound->getChildTransform(i), lo, hi);
            min.setMin(lo);
            max.setMax(hi);
        }
        if (compound->getNumChildShapes() == 0)
            min = max = pose.getOrigin();
    } else {
        tight(shape, pose, min, max);
    }
    const btVector3 centre = 0.5f * (min + max);
    const btVector3 half = 0.5f * (max - min) * inflation;
    min = centre - half;
    max = centre + half;
}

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
    auto& plan = QvRegistry.get_or_emplace<FrameStepScratch>(solver);
    const auto* fields = QvRegistry.try_get<QvFieldsComponent>(solver);
    const ForceMode forceMode = toForceMode(fields ? fields->forceMode : std::int16_t{0});
    const double sceneScale = settings.sceneScale;

    // A frame starts from what its sample recorded: no contact warm start survives from the frame before.
    world->dropContacts();
    updateScene(solver, settings);
    updateRigids(solver, *world, settings, *current);
    // After the kinematic switches of the frame: planning holds masked and frozen bodies too.
    planFrame(*world, *current, previous.get(), plan);
    // Forces wait in the bodies until the step, so their place among the per-frame pushes changes nothing.
    if (!settings.forcePerSubstep)
        applyFields(*world, settings, forceMode, plan);
    // The per-frame and per-substep cluster updates pass over clusters without a state: with no state anywhere, the
    // membership query has nothing to find for them.
    if (const auto* states = QvRegistry.findStorage<ClusterState>(); states != nullptr && states->size() > 0)
        plan.clusters = cluster::enabledClusters(solver, nullptr);
    else
        plan.clusters.clear();
    cluster::updateComponents(solver, &plan.clusters);
    pushJoints(solver, *current);
    planMixed(*world, *current, previous.get(), plan);
    planInstruments(solver, plan);

    const double dt = Scene::getDeltaTime(solver) * double(settings.timeMultiplier);
    const std::uint32_t n = Scene::getSubsteps(solver);
    const double h = n > 0 ? dt / double(n) : 0.0;
    if (!std::isfinite(h)) {
        refuse(solver, "a time step");
        return kSuccess;
    }
    const double f = n > 0 ? double(1.0f / float(n)) : 0.0;
    for (std::uint32_t i = 1; i <= n; ++i) {
        const double fraction = f * double(i);
        moveKinematicBodies(*world, plan, fraction, sceneScale);
        pushJointTargets(solver, *current, plan, i == 1);
        pushMixedFrames(*world, plan, fraction, sceneScale);
        if (settings.forcePerSubstep)
            applyFields(*world, settings, forceMode, plan);
        fluid::applyFluidForces(*world, settings, current->rigids, h);
        live_mode::updateLiveMode(solver, *world, *current, plan.held);
        cluster::updateAnimated(solver, *current);
        // Last before the step: an instrument sees everything this substep pushed.
        dispatchInstruments(solver, plan, i, f, h);
        world->recordJointForces(i == n && recordsJointForces(solver));
        stepScene(solver, h);
        cluster::updateBreakage(solver, h, &plan.clusters);
    }
    postSimulate(solver, *world, h);
    if (auto* telemetry = QvGlobals->ctx().find<QvTelemetry>())
        telemetry->step.update(stopwatch.ms());
    return kSuccess;
}

QvStatus fetch(QvEntity solver, int frame) {
    auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr) {
        log().error("PxScene is null, this is a bug: {}", fmt::streamed(solver));
        return kFailure;
    }
    if (frame < 0)
        return kFailure;
    const auto index = static_cast<std::uint64_t>(frame);
    auto& scratch = QvRegistry.get_or_emplace<FetchScratch>(solver);
    QvSimulationSample& sample = scratch.sample;
    // The frame starts as the recorded frame at its index (the last one when it is new), except where an abandoned
    // run left it (inactive: after the frame the buffer went back to), which is no part of this simulation's past:
    // there it goes on from the buffer's current frame, as a first run does.
    std::uint64_t from = index;
    if (buffer.state(index) == QvSampleState::kInactive && buffer.currentIndex < index)
        from = buffer.currentIndex;
    // Every contact list of the sample is empty, under the very keys of its transform table: a body recorded below
    // without contacts of its own then finds its list as it is to be, and it is not looked up.
    bool noContacts = false;
    const QvSimulationBufferComponent::PayloadRef basis = buffer.payload(from);
    if (!basis) {
        sample = QvSimulationSample{};
        scratch.identityPrevious = true;
    } else {
        if (basis != scratch.stored) {
            scratch.identityPrevious = false;
            Packing::unpack(*basis, sample);
        }
        sample.state = buffer.state(from);
        const auto& contacts = basis->contacts;
        noContacts =
            contacts && contacts->counts.empty() && basis->transforms && contacts->keys == basis->transforms->keys;
    }
    scratch.stored.reset();
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    const double units = boundsUnits(sceneScale);
    scratch.recorded.clear();
    // The records given their bounds here, while their bodies are at hand, instead of in a second pass.
    std::size_t bounded = 0;
    // No contact list written yet: the sample's contacts are still the basis' own.
    bool contactsKept = noContacts;
    // Likewise its rigid states, while each one written is the one already there.
    bool rigidStatesKept = basis != nullptr;
    // Every body is found before any is recorded: the lookups of one body would wait for the one before it to be
    // recorded, where in a pass of their own many are under way at once, and the body's lines are asked for then.
    const auto* handles = QvRegistry.findStorage<PhysicsBody>();
    const auto* lists = QvRegistry.findStorage<QvContactPointList>();
    for (std::uint32_t i = 0; i < world->slots().size(); ++i) {
        const BodySlot& slot = world->slot(i);
        if (slot.body == nullptr || !slot.dynamic || !Scene::valid(slot.entity))
            continue;
        const auto found = sample.transforms.find(slot.entity);
        if (found == sample.transforms.end())
            continue;
        prefetchBody(*slot.body);
        prefetch(&found->second, sizeof(QvTransformComponent));
        scratch.recorded.push_back({i, &found->second, handles != nullptr ? handles->try_get(slot.entity) : nullptr,
                                    lists != nullptr ? lists->try_get(slot.entity) : nullptr});
    }
    for (const RecordedBody& recorded : scratch.recorded) {
        const std::uint32_t i = recorded.slot;
        const BodySlot& slot = world->slot(i);
        // The record is written afresh in place, every field, as a new one assigned over it would be.
        QvTransformComponent& record = *recorded.record;
        record.matrix = toQvMatrix(world->actorPose(slot));
        Math::Vector3<double> translation = record.matrix.translation() * kUnitsPerMetre;
        if (sceneScale != 1.0)
            translation = translation / sceneScale;
        record.matrix[3] = {translation, 1.0};
        // Already the identity otherwise: written again, its lines would be brought in for nothing.
        if (!scratch.identityPrevious)
            record.previousMatrix = kIdentity;
        record.linearVelocity = toQvVector(slot.body->getLinearVelocity()) * kUnitsPerMetre;
        record.angularVelocity = toQvVector(slot.body->getAngularVelocity());
        // The bounds fetchBounds would give the record: those of the body its handle names.
        if (const PhysicsBody* handle = recorded.handle;
            handle != nullptr && handle->world == world && handle->slot == i) {
            writeBounds(slot, units, record);
            ++bounded;
        } else {
            record.motionExtras.fill(0.0f);
        }
        const QvRigidStateComponent state{slot.body->getActivationState() == ISLAND_SLEEPING, slot.kinematic};
        if (const auto [kept, added] = sample.rigidStates.try_emplace(slot.entity, state);
            added || kept->second.sleeping != state.sleeping || kept->second.kinematic != state.kinematic) {
            kept->second = state;
            rigidStatesKept = false;
        }
        const QvContactPointList* list = recorded.contacts;
        if (!noContacts || (list != nullptr && !list->empty())) {
            contactsKept = false;
            auto& contacts = sample.contacts[slot.entity];
            if (list != nullptr)
                contacts = *list;
            else
                contacts.clear();
        }
        QvRegistry.emplace_or_replace<QvRigidStateComponent>(slot.entity, state);
    }
    // Cluster pieces are not in the transform table: their poses, broken masks and contacts go in here.
    cluster::writeToSample(solver, sample);
    // Every record was bounded above unless the table holds records of no body recorded here (each bounded record is
    // a distinct entity: its handle names its slot), or a cluster, whose read-back may have moved bodies since.
    if (bounded != sample.transforms.size() || !sample.clusterTransforms.empty())
        fetchBounds(solver, sample);
    // Each bounded record was written above, with the identity as its previous matrix.
    if (bounded == sample.transforms.size())
        scratch.identityPrevious = true;
    // A cluster writes its own contacts into the sample.
    contactsKept = contactsKept && sample.clusterTransforms.empty();
    recordRestingContacts(*world, sample);
    Packing::SettleKnowledge known;
    known.sameContacts = contactsKept;
    known.sameRigidStates = rigidStatesKept;
    known.identityPrevious = scratch.identityPrevious;
    Sampler::insertSettled(buffer, sample, index, basis.get(), known);
    buffer.currentIndex = std::min<std::uint64_t>(index, buffer.size() - 1);
    scratch.stored = buffer.payload(index);
    // The world goes on from the frame as recorded (rounded as the sample keeps it), which is all a restore of
    // this frame will have.
    for (const RecordedBody& recorded : scratch.recorded)
        placeBody(*world, recorded.slot, *recorded.record, sceneScale, true);
    world->carryContacts(restingContactsOf(*world, sample));
    return kSuccess;
}

void fetchBounds(QvEntity solver, QvSimulationSample& sample) {
    const double units = boundsUnits(QvRegistry.get<QvSolverComponent>(solver).sceneScale);
    for (auto& [entity, record] : sample.transforms) {
        const auto* handle = QvRegistry.valid(entity) ? QvRegistry.try_get<PhysicsBody>(entity) : nullptr;
        if (handle == nullptr || handle->world == nullptr || handle->world->slot(handle->slot).body == nullptr) {
            record.motionExtras.fill(0.0f);
            continue;
        }
        writeBounds(handle->world->slot(handle->slot), units, record);
    }
}

void fetchBounds(QvEntity solver) {
    auto& buffer = QvRegistry.get<QvSimulationBufferComponent>(solver);
    Sampler::modify(buffer, buffer.currentIndex, [&](QvSimulationSample& sample) { fetchBounds(solver, sample); });
}

QvBoundingBox getWorldBounds(QvEntity marker) {
    const auto* handle = QvRegistry.valid(marker) ? QvRegistry.try_get<PhysicsBody>(marker) : nullptr;
    if (handle == nullptr || handle->world == nullptr || handle->world->slot(handle->slot).body == nullptr)
        return {};
    btVector3 min, max;
    bodyBounds(handle->world->slot(handle->slot), kBoundsInflation, min, max);
    return {toQvPoint(min) * kUnitsPerMetre, toQvPoint(max) * kUnitsPerMetre};
}

MassReport computeMass(QvEntity marker) {
    if (!QvRegistry.valid(marker) ||
        !QvRegistry.all_of<QvGeometryDescriptionComponent, QvScaleComponent, QvRigidComponent, ConvexMeshes>(marker))
        return {};
    float scale = 1.0f;
    if (const auto* scene = QvRegistry.try_get<QvSceneComponent>(marker);
        scene != nullptr && QvRegistry.valid(scene->entity))
        if (const auto* settings = QvRegistry.try_get<QvSolverComponent>(scene->entity))
            scale = settings->sceneScale;
    const MassProperties mass = massOf(geometry::createShapes(marker, scale));
    const PrincipalAxes axes = principalAxes(mass.inertia);
    return {float(mass.mass), axes.moments, mass.centerOfMass, axes.rotation};
}

QvStatus updateRigid(QvEntity marker, QvEntity solver) {
    if (!QvRegistry.valid(marker) || !QvRegistry.valid(solver) || QvRegistry.all_of<QvCulledComponent>(marker))
        return kFailure;
    if (bodyBelongsElsewhere(marker, solver))
        return kSuccess;
    auto& handle = QvRegistry.get_or_emplace<PhysicsBody>(marker);
    if (handle.world != nullptr)
        handle.world->releaseBody(handle.slot);
    handle = PhysicsBody{};
    // The first start state post-processes its markers before the solver's world is built; the build then makes
    // every body, so there is nothing to rebuild yet and nothing failed.
    PhysicsWorld* world = worldOf(solver);
    if (world == nullptr)
        return kSuccess;
    const std::uint32_t slot = rigid::dynamicRigidCreate(solver, marker, marker);
    if (slot == PhysicsWorld::kNoSlot) {
        log().warn("Dynamic rigid for {} failed", fmt::streamed(marker));
        return kFailure;
    }
    QvRegistry.get<PhysicsBody>(marker) = PhysicsBody{world, slot};
    if (world->ignoresContacts())
        world->setIgnoreContacts(true);
    const BodySlot& body = world->slot(slot);
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    const Math::Vector3<double> centerOfMass =
        sceneScale != 0.0 ? body.centerOfMass / sceneScale : Math::Vector3<double>{};
    QvRegistry.patch<QvRigidComponent>(marker, [&](QvRigidComponent& rigid) {
        rigid.mass = float(body.mass);
        rigid.angularMass = body.angularMass;
        rigid.centerOfMass = centerOfMass;
        rigid.inertiaRotation = body.inertiaRotation;
    });
    if (auto* field = QvRegistry.try_get<QvFieldComponent>(marker);
        field != nullptr && field->fieldCentroids == 0 && !field->centroids.empty())
        field->centroids.front().position = centerOfMass;
    return kSuccess;
}

} // namespace BulletSystem

} // namespace Quorvel
