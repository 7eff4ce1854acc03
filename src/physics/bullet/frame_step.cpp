#include "physics/bullet/frame_step.h"
#include "physics/bullet/cluster_breakage.h"
#include "physics/bullet/cluster_step.h"
#include "physics/bullet/d6_joint.h"
#include "physics/fluid/fluid_forces.h"

#include "archetypes/components/geometry_description.h"
#include "archetypes/components/joint.h"
#include "archetypes/components/membership_components.h"
#include "archetypes/components/mesh_input.h"
#include "archetypes/components/selectable.h"
#include "archetypes/components/solver.h"
#include "archetypes/components/solver_drawable.h"
#include "archetypes/components/transform_records.h"
#include "foundation/logging.h"
#include "foundation/math/interpolate.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/live_mode.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/rigid.h"
#include "physics/components/physics_handles.h"
#include "physics/physics_records.h"
#include "samples/packed_buffer.h"
#include "samples/sampler.h"
#include "scene/archetype_kinds.h"
#include "scene/components/script_flags.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/modes.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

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

// What the substeps of one frame read, gathered once per frame into storage that keeps its capacity, so that the
// substeps walk arrays and never look an entity up. Lives on the solver.
struct FrameStepScratch {
    std::vector<KinematicTarget> targets;
    std::vector<FieldPush> fields;
    // Per slot: the body is masked or frozen, so live mode leaves its damping alone.
    std::vector<std::uint8_t> held;
};

PhysicsWorld* worldOf(QvEntity solver) {
    auto* scene = QvRegistry.try_get<PhysicsScene>(solver);
    return scene ? scene->world.get() : nullptr;
}

// The slot of the entity's body in this world, or kNoSlot.
std::uint32_t slotIn(PhysicsWorld& world, QvEntity entity) {
    const auto* handle = QvRegistry.try_get<PhysicsBody>(entity);
    if (handle == nullptr || handle->world != &world || world.slot(handle->slot).body == nullptr)
        return PhysicsWorld::kNoSlot;
    return handle->slot;
}

void refuse(QvEntity entity, std::string_view what) {
    log().warn("Ignored {} of {} that is not a finite number", what, fmt::streamed(entity));
}

void planFrame(PhysicsWorld& world, const QvAnimationSample& current, const QvAnimationSample* previous,
               FrameStepScratch& plan) {
    plan.targets.clear();
    plan.fields.clear();
    plan.held.assign(world.slots().size(), 0);
    for (const auto& [entity, record] : current.transforms) {
        const std::uint32_t slot = slotIn(world, entity);
        if (slot == PhysicsWorld::kNoSlot || !world.slot(slot).dynamic)
            continue;
        const bool held = QvRegistry.all_of<QvMaskedComponent>(entity) || QvRegistry.all_of<QvFrozenComponent>(entity);
        plan.held[slot] = held;
        if (held)
            world.setKinematic(slot, true);
        const QvRigidComponent rigid = Sampler::at(current.rigids, entity);
        if (!world.slot(slot).kinematic)
            continue;
        KinematicTarget target;
        target.slot = slot;
        target.entity = entity;
        target.current = record.matrix;
        target.follows = rigid.kinematic;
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

// Words 2 and 3 of the body's first shape that is not a hard piece; false when all are hard.
bool softFilter(const BodySlot& slot, FilterData& filter) {
    const btCollisionShape* shape = slot.body->getCollisionShape();
    if (!shape->isCompound()) {
        const auto* info = static_cast<const ShapeInfo*>(shape->getUserPointer());
        if (info == nullptr || info->hard)
            return false;
        filter = info->filter;
        return true;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const auto* info = static_cast<const ShapeInfo*>(compound->getChildShape(i)->getUserPointer());
        if (info != nullptr && !info->hard) {
            filter = info->filter;
            return true;
        }
    }
    return false;
}

void updateRigids(QvEntity solver, PhysicsWorld& world, const QvSolverComponent& settings,
                  const QvAnimationSample& sample) {
    const auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    for (const auto& [entity, rigid] : sample.rigids) {
        if (!QvRegistry.valid(entity))
            continue;
        if (!QvRegistry.all_of<PhysicsBody>(entity)) {
            QvRegistry.emplace<PhysicsBody>(entity);
            continue;
        }
        const std::uint32_t index = slotIn(world, entity);
        if (index == PhysicsWorld::kNoSlot || !world.slot(index).dynamic)
            continue;
        world.setKinematic(index, rigid.kinematic);
        BodySlot& slot = world.slot(index);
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
        if (stiffness > 0.0f) {
            Material* material = world.material(index);
            if (material != nullptr && std::isfinite(stiffness * ui.contactStiffness) &&
                std::isfinite(stiffness * rigid.contactDampingRatio * ui.contactDamping))
                rigid::setContactSpring(*material, rigid, ui);
        }
        // Colliding whenever the stiffness is not 0, so that a stiffness animated from 0 back to a positive value
        // brings the collisions back.
        FilterData filter;
        if (!softFilter(slot, filter))
            continue;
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

// The marker joints' per-frame state: a mixed marker follows its parent through its animated joint, any other
// through its six-axis joint, never both; the sampled influence shares the joint's pull between the two bodies
// (exactly 0.5 keeps what the joint had). A broken joint stays off. The distance joints' per-frame settings are
// still to be pushed here.
void pushJoints(QvEntity, const QvAnimationSample& current) {
    for (const auto& [entity, animation] : current.jointAnimations) {
        const auto* handle = QvRegistry.try_get<PhysicsD6Joint>(entity);
        if (handle == nullptr || handle->world == nullptr)
            continue;
        JointSlot& slot = handle->world->joint(handle->slot);
        auto* joint = dynamic_cast<D6Joint*>(slot.constraint);
        if (joint == nullptr || slot.broken)
            continue;
        const auto* record = QvRegistry.try_get<QvJointComponent>(entity);
        const bool mixed = record != nullptr && record->animated;
        if (const auto* animated = QvRegistry.try_get<PhysicsAnimatedJoint>(entity);
            animated != nullptr && animated->world != nullptr) {
            JointSlot& follower = animated->world->joint(animated->slot);
            if (follower.constraint != nullptr && !follower.broken) {
                follower.constraint->setEnabled(mixed);
                joint->setEnabled(!mixed);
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
// animated matrix when the sample has one. End effectors drive through their own constraint. The frames of mixed
// markers are still to be pushed here.
void pushJointTargets(QvEntity solver, const QvAnimationSample& current, double) {
    const float scale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    for (const auto& [entity, drive] : current.drives) {
        if (Archetypes::isarchetype(entity, kEndEffector))
            continue;
        const Math::Matrix4<double>* parent = nullptr;
        if (drive.worldspace)
            if (const auto* joint = QvRegistry.try_get<QvJointComponent>(entity)) {
                const auto found = current.transforms.find(joint->parent);
                if (found != current.transforms.end())
                    parent = &found->second.matrix;
            }
        BulletSystem::updateDrive(entity, drive, parent, scale);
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

void postSimulate(QvEntity solver, PhysicsWorld& world, double h) {
    const auto* drawable = QvRegistry.try_get<QvSolverDrawableComponent>(solver);
    if (drawable == nullptr || !drawable->drawContacts || world.constraintCount() == 0)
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

btTransform comPose(const BodySlot& slot, const Math::Matrix4<double>& matrix, double sceneScale) {
    return toBtPose(matrix, sceneScale * kMetresPerUnit) * slot.comInActor;
}

void placeBody(PhysicsWorld& world, std::uint32_t index, const QvTransformComponent& record, double sceneScale,
               bool velocities) {
    BodySlot& slot = world.slot(index);
    const btTransform pose = comPose(slot, record.matrix, sceneScale);
    if (!isFinite(pose)) {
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
    cluster::updateComponents(solver);
    pushJoints(solver, *current);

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
        pushJointTargets(solver, *current, fraction);
        if (settings.forcePerSubstep)
            applyFields(*world, settings, forceMode, plan);
        fluid::applyFluidForces(*world, settings, current->rigids, h);
        live_mode::updateLiveMode(solver, *world, *current, plan.held);
        cluster::updateAnimated(solver, *current);
        stepScene(solver, h);
        cluster::updateBreakage(solver, h);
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
    QvSimulationSample sample = *buffer.at(index);
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    for (const BodySlot& slot : world->slots()) {
        if (slot.body == nullptr || !slot.dynamic || !Scene::valid(slot.entity))
            continue;
        const auto found = sample.transforms.find(slot.entity);
        if (found == sample.transforms.end())
            continue;
        QvTransformComponent record;
        record.matrix = toQvMatrix(world->actorPose(slot));
        Math::Vector3<double> translation = record.matrix.translation() * kUnitsPerMetre;
        if (sceneScale != 1.0)
            translation = translation / sceneScale;
        record.matrix[3] = {translation, 1.0};
        record.linearVelocity = toQvVector(slot.body->getLinearVelocity()) * kUnitsPerMetre;
        record.angularVelocity = toQvVector(slot.body->getAngularVelocity());
        const QvRigidStateComponent state{slot.body->getActivationState() == ISLAND_SLEEPING, slot.kinematic};
        found->second = record;
        sample.rigidStates[slot.entity] = state;
        auto& contacts = sample.contacts[slot.entity];
        if (const auto* list = QvRegistry.try_get<QvContactPointList>(slot.entity))
            contacts = *list;
        else
            contacts.clear();
        QvRegistry.emplace_or_replace<QvRigidStateComponent>(slot.entity, state);
    }
    fetchBounds(solver, sample);
    Sampler::insert(buffer, sample, index);
    buffer.currentIndex = std::min<std::uint64_t>(index, buffer.size() - 1);
    // The world goes on from the frame as recorded (rounded as the sample keeps it), which is all a restore of
    // this frame will have.
    const QvSimulationBufferComponent::SampleRef recorded = buffer.at(index);
    for (std::uint32_t i = 0; i < world->slots().size(); ++i) {
        const BodySlot& slot = world->slot(i);
        if (slot.body == nullptr || !slot.dynamic)
            continue;
        const auto found = recorded->transforms.find(slot.entity);
        if (Scene::valid(slot.entity) && found != recorded->transforms.end())
            placeBody(*world, i, found->second, sceneScale, true);
    }
    return kSuccess;
}

void fetchBounds(QvEntity solver, QvSimulationSample& sample) {
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    const double units = sceneScale != 1.0 ? kUnitsPerMetre / sceneScale : kUnitsPerMetre;
    for (auto& [entity, record] : sample.transforms) {
        record.motionExtras.fill(0.0f);
        const auto* handle = QvRegistry.valid(entity) ? QvRegistry.try_get<PhysicsBody>(entity) : nullptr;
        if (handle == nullptr || handle->world == nullptr || handle->world->slot(handle->slot).body == nullptr)
            continue;
        btVector3 min, max;
        bodyBounds(handle->world->slot(handle->slot), kBoundsInflation, min, max);
        for (int axis = 0; axis < 3; ++axis) {
            record.motionExtras[std::size_t(axis)] = float(double(min[axis]) * units);
            record.motionExtras[std::size_t(axis) + 3] = float(double(max[axis]) * units);
        }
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
    auto& handle = QvRegistry.get_or_emplace<PhysicsBody>(marker);
    if (handle.world != nullptr)
        handle.world->releaseBody(handle.slot);
    handle = PhysicsBody{};
    const std::uint32_t slot = rigid::dynamicRigidCreate(solver, marker, marker);
    PhysicsWorld* world = worldOf(solver);
    if (slot == PhysicsWorld::kNoSlot || world == nullptr) {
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
