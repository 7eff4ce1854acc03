#include "physics/bullet/live_mode.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/physics_world.h"
#include "records/constraint_settings.h"
#include "records/ignored_limits.h"
#include "records/oriented_joint.h"
#include "records/physics_handles.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/modes.h"

#include <quorvel/body_records.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvel::live_mode {

namespace {

// The live stiffness is given in thousands and the live damping in hundreds.
constexpr float kLiveStiffnessGain = 1000.0f;
constexpr float kLiveDampingGain = 100.0f;

D6Joint* d6Of(QvEntity entity) {
    const auto* handle = QvRegistry.try_get<PhysicsD6Joint>(entity);
    return handle != nullptr ? joint::d6Of(*handle) : nullptr;
}

// A joint without a first body holds its child to the world.
bool toWorld(const D6Joint& joint) {
    return &joint.getRigidBodyA() == joint::worldBody();
}

// Lifting frees every limited axis of a marker whose applied limit is on; ending it brings the limits back.
void pushLiveLimits(const QvAnimationSample& sample, bool lift) {
    // A joint's limits are lifted only with its marker tagged: without a tag there is nothing to bring back.
    if (const auto* tags = QvRegistry.findStorage<_IgnoredLimitsComponent>();
        !lift && (tags == nullptr || tags->size() == 0))
        return;
    for (const auto& [entity, sampled] : sample.limits) {
        if (!QvRegistry.valid(entity) || !QvRegistry.all_of<QvLimitComponent>(entity))
            continue;
        D6Joint* joint = d6Of(entity);
        const auto* oriented = QvRegistry.try_get<_OrientedJointComponent>(entity);
        if (joint == nullptr || oriented == nullptr)
            continue;
        const bool tagged = QvRegistry.all_of<_IgnoredLimitsComponent>(entity);
        const bool lifted = tagged && joint->limitsLifted();
        if (tagged && !lifted)
            QvRegistry.remove<_IgnoredLimitsComponent>(entity);
        if (lifted == lift || (lift && !oriented->limit.enabled))
            continue;
        if (lift)
            QvRegistry.emplace<_IgnoredLimitsComponent>(entity);
        else
            QvRegistry.remove<_IgnoredLimitsComponent>(entity);
        joint::setMotion(*joint, oriented->limit, lift);
        joint->setLimitsLifted(lift);
    }
}

// One uniform acceleration drive replaces the angular drives of every joint to a body (none for a joint to the
// world); pins are left to their own drives, except that a pin to the world lets go of its body altogether. The
// linear drives of markers stay. The drive push of the next frame puts the sampled drives back.
void pushLiveDrives(const QvAnimationSample& sample, const QvLiveManipulator& live) {
    const float stiffness = live.stiffness * kLiveStiffnessGain;
    const float damping = live.damping * kLiveDampingGain;
    const bool finite = std::isfinite(stiffness) && std::isfinite(damping);
    const JointDrive none{0.0f, 0.0f, 0.0f, false};
    const JointDrive uniform{std::max(stiffness, 0.0f), std::max(damping, 0.0f), std::numeric_limits<float>::max(),
                             true};
    for (const auto& [entity, sampled] : sample.drives) {
        if (!QvRegistry.valid(entity))
            continue;
        D6Joint* joint = d6Of(entity);
        if (joint == nullptr)
            continue;
        const bool world = toWorld(*joint);
        if (!QvRegistry.all_of<QvPinJointComponent>(entity) && (finite || world)) {
            const JointDrive& angular = world ? none : uniform;
            for (const D6Drive drive : {D6Drive::kTwist, D6Drive::kSwing, D6Drive::kSlerp})
                joint->setDrive(drive, angular);
        }
        if (world && Archetypes::isarchetype(entity, kPinConstraint))
            for (const D6Drive drive :
                 {D6Drive::kX, D6Drive::kY, D6Drive::kZ, D6Drive::kTwist, D6Drive::kSwing, D6Drive::kSlerp})
                joint->setDrive(drive, none);
    }
}

void retune(Material* material, const QvLiveManipulator& live) {
    if (material == nullptr || !material->compliant)
        return;
    material->stiffness = live.contactStiffness;
    material->damping = live.contactDamping;
}

} // namespace

void updateLiveMode(const QvSolverComponent& settings, PhysicsWorld& world, const QvAnimationSample& sample,
                    const std::vector<std::uint8_t>& held) {
    const bool isLive = !settings.solverRun && Scene::getMode() == kAnimateMode;
    const bool ignored = world.ignoresContacts();
    // The substeps of a simulation: with the contacts as they were, only limits a live pose lifted can be left to
    // bring back, and the live settings need not be read.
    if (!isLive && !ignored) {
        pushLiveLimits(sample, false);
        return;
    }
    const auto& live = QvGlobals->ctx().get<QvLiveManipulator>();
    const bool ignore = isLive && live.ignoreContacts;
    const bool changed = ignore != ignored;
    if (changed)
        world.setIgnoreContacts(ignore);
    pushLiveLimits(sample, isLive && live.ignoreLimits);

    const float linear = live.airDensity * live.linearDamping;
    const float angular = live.airDensity * live.angularDamping * 0.5f;
    const bool finite = std::isfinite(linear) && std::isfinite(angular) && std::isfinite(live.contactStiffness) &&
                        std::isfinite(live.contactDamping);
    // Outside live posing the bodies are left alone, but for the wake-up when contacts come back.
    const std::vector<BodySlot>& slots = world.slots();
    for (std::uint32_t i = 0; (isLive || changed) && i < slots.size(); ++i) {
        BodySlot& slot = world.slot(i);
        if (slot.body == nullptr || !slot.dynamic)
            continue;
        if (isLive && finite)
            retune(world.material(i), live);
        if (slot.kinematic)
            continue;
        if (changed && slot.body->getActivationState() != DISABLE_SIMULATION)
            slot.body->activate(true);
        if (isLive && finite && !(i < held.size() && held[i])) {
            slot.linearDamping = std::max(linear, 0.0f);
            slot.angularDamping = std::max(angular, 0.0f);
        }
    }
    if (!isLive)
        return;
    if (finite)
        retune(world.floorMaterial(), live);
    world.setGravity(btVector3(0, 0, 0));
    pushLiveDrives(sample, live);
}

} // namespace Quorvel::live_mode
