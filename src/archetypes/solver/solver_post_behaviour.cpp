// Behaviour, drives and limits: what each marker's and group's settings make of the kinematic and animated-joint
// flags, the linear limits, the drive and the joint limits, all in single precision as the physics reads them.
#include "archetypes/solver/solver_post_steps.h"

#include "archetypes/archetype_common.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/rbdyn_system.h"
#include "records/joint.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/solver.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <cstdint>

namespace Quorvel::PostProcess {

namespace {

// The settings records keep these choices as 16-bit integers, so an enumerator is cast to that
// type before it is compared with a field.
constexpr std::int16_t motion(QvMotion value) {
    return static_cast<std::int16_t>(value);
}
constexpr std::int16_t behaviour(QvBehaviour value) {
    return static_cast<std::int16_t>(value);
}

// The group whose settings a marker of this membership follows: valid and enabled, or none.
const QvGroupUIComponent* activeGroup(const QvGroupComponent* membership) {
    // The order of the tests matters: a marker may have no membership record at all, and the
    // entity must prove valid before its enabled state is asked for.
    if (membership == nullptr || !Scene::valid(membership->entity) || !Scene::isEnabled(membership->entity))
        return nullptr;
    // A group entity without settings also gives null, so callers treat its markers as if they
    // were in no group.
    return QvRegistry.try_get<QvGroupUIComponent>(membership->entity);
}

struct Spring {
    float stiffness{0.0f};
    float damping{0.0f};
};

// A strength is an angular frequency in degrees per second, so its spring is w² with critical damping 2 r w.
Spring springOf(float value, float ratio, bool useStrength) {
    // A negative value switches the spring off in both modes: stiffness and damping are 0,
    // whatever the ratio.
    if (value < 0.0f)
        return {};
    if (useStrength) {
        // A value of 1 stands for one full turn per second: w = 360, so with ratio 1 the stiffness
        // is 129600 and the damping 720. Doubling the value multiplies the stiffness by four but
        // the damping only by two.
        const float w = 180.0f * (value + value);
        return {w * w, (ratio + ratio) * w};
    }
    // Without strength the value is the stiffness itself and the ratio is a share of it: 100 with
    // ratio 0.1 gives damping 10.
    return {value, ratio * value};
}

bool usable(QvEntity member) {
    return !Scene::isRemoved(member) && Scene::isEnabled(member);
}

// The springs DriveOf gives a drive.
struct DriveSprings {
    float linearStiffness;
    float linearDamping;
    float angularStiffness;
    float angularDamping;

    // Writes the four spring fields and no others; the force limits in the same record belong to
    // Drives.
    void writeTo(QvDriveComponent& drive) const {
        drive.linearStiffness = linearStiffness;
        drive.linearDamping = linearDamping;
        drive.angularStiffness = angularStiffness;
        drive.angularDamping = angularDamping;
    }
};

// DriveOf with the marker's settings, its active group and the solver's multipliers already at hand.
DriveSprings driveOf(const QvMarkerUIComponent& settings, const QvGroupUIComponent* group,
                     const QvSolverUIComponent& multipliers, float linear, float angular) {
    // Copies, because an active group changes them below while the marker's own settings stay as
    // they are.
    std::int16_t linearMotion = settings.linearMotion;
    float linearRatio = settings.linearDampingRatio;
    float angularRatio = settings.angularDampingRatio;
    // The marker's own lock wins over whatever the group would give.
    if (linearMotion == motion(QvMotion::kLocked))
        linear = 0.0f;
    // Without an active group an inherit setting stays unresolved. It then counts as not free, and
    // the linear spring depends on useRootStiffness alone.
    if (group != nullptr) {
        if (linearMotion == motion(QvMotion::kInherit))
            linearMotion = group->linearMotion;
        // The group's values act as factors on the marker's, before the spring is made: a marker
        // stiffness of 100 in a group with 0.5 goes into springOf as 50.
        linear *= group->linearStiffness;
        angular *= group->angularStiffness;
        linearRatio *= group->linearDampingRatio;
        angularRatio *= group->angularDampingRatio;
    }
    // Starts at zero and stays there when the motion is not free and the marker does not ask for
    // root stiffness. The angular spring has no such condition.
    Spring linearSpring;
    if (settings.useRootStiffness || linearMotion == motion(QvMotion::kFree))
        linearSpring = springOf(linear, linearRatio, settings.useStrength);
    const Spring angularSpring = springOf(angular, angularRatio, settings.useStrength);

    // The solver's multipliers are applied to the finished spring, so they stay linear even with
    // useStrength: a multiplier of 2 doubles the stiffness, where a doubled marker value would
    // make it four times as large.
    return {linearSpring.stiffness * multipliers.linearDriveStiffness,
            linearSpring.damping * multipliers.linearDriveDamping,
            angularSpring.stiffness * multipliers.angularDriveStiffness,
            angularSpring.damping * multipliers.angularDriveDamping};
}

} // namespace

// Takes the base stiffnesses from the caller instead of the marker's settings, but applies the
// same group, lock and multiplier rules as Groups. The marker and the solver must both have their
// settings records; the membership is optional.
void DriveOf(QvEntity solver, QvEntity marker, float linear, float angular, QvDriveComponent& drive) {
    driveOf(QvRegistry.get<QvMarkerUIComponent>(marker), activeGroup(QvRegistry.try_get<QvGroupComponent>(marker)),
            QvRegistry.get<QvSolverUIComponent>(solver), linear, angular)
        .writeTo(drive);
}

// Settles each marker's behaviour and linear motion against its group first, then writes the
// results to the joint, rigid, limit and drive records. The settings are only read, so running it
// again starts from the same input.
void Groups(QvEntity solver) {
    const QvSolverUIComponent& multipliers = QvRegistry.get<QvSolverUIComponent>(solver);
    const Common::Records<QvMarkerUIComponent> markerSettings;
    const Common::Records<QvGroupComponent> memberships;
    const Common::Records<QvJointComponent> joints;
    const Common::Records<QvRigidComponent> rigids;
    const Common::Records<QvLimitComponent> limits;
    const Common::Records<QvDriveComponent> drives;
    for (const QvEntity marker : Scene::findMembers(solver, kMarker, true)) {
        // The walk asked for enabled members already, and nothing here changes what enables one.
        if (Scene::isRemoved(marker))
            continue;
        const QvMarkerUIComponent& settings = markerSettings.get(marker);
        std::int16_t resolvedBehaviour = settings.inputType;
        std::int16_t linearMotion = settings.linearMotion;
        // A membership record is expected on each marker here; being in no group shows in its
        // entity, which activeGroup then turns down.
        const QvGroupComponent& membership = memberships.get(marker);
        const QvEntity groupEntity = membership.entity;
        // Both flags start false and are written for each marker handled, so a flag set under
        // earlier settings is cleared when it no longer applies.
        bool kinematic = false;
        bool animated = false;
        const QvGroupUIComponent* group = activeGroup(&membership);
        if (group != nullptr) {
            if (linearMotion == motion(QvMotion::kInherit))
                linearMotion = group->linearMotion;
            // If the group's own setting is inherit too, neither flag is set and the marker counts
            // as dynamic.
            if (settings.inputType == behaviour(QvBehaviour::kInherit))
                resolvedBehaviour = group->inputType;
            if (resolvedBehaviour == behaviour(QvBehaviour::kMixed)) {
                // Inside the group a mixed marker follows its animated parent; the group's root stays free. Only
                // this asks for the parent, whose lookup reads the host.
                const QvEntity parent = Scene::getParent(marker);
                // The parent has to be in this very group. The group's topmost marker has a parent
                // outside it, or none, and so comes out as not animated.
                const auto* parentGroup = Scene::valid(parent) ? QvRegistry.try_get<QvGroupComponent>(parent) : nullptr;
                animated = parentGroup != nullptr && parentGroup->entity == groupEntity;
            } else {
                kinematic = resolvedBehaviour == behaviour(QvBehaviour::kKinematic);
            }
        } else {
            // Outside an active group there is nothing to inherit or mix with, so only an explicit
            // kinematic setting has an effect.
            kinematic = settings.inputType == behaviour(QvBehaviour::kKinematic);
        }
        joints.modify(marker).animated = animated;
        rigids.modify(marker).kinematic = kinematic;
        // Two values are possible: 0 on all three axes for free motion and -1 for any other,
        // including an inherit that no group resolved.
        const float linearLimit = linearMotion == motion(QvMotion::kFree) ? 0.0f : -1.0f;
        QvLimitComponent& limit = limits.modify(marker);
        limit.x = linearLimit;
        limit.y = linearLimit;
        limit.z = linearLimit;
        // Uses the group found above, so the drive follows the same group as the flags and limits.
        driveOf(settings, group, multipliers, settings.linearStiffness, settings.angularStiffness)
            .writeTo(drives.modify(marker));
    }
}

// Gives every usable member that has a drive, not just the markers, the solver's two force limits.
// The springs in the same record are left alone.
void Drives(QvEntity solver) {
    const QvSolverComponent& settings = QvRegistry.get<QvSolverComponent>(solver);
    const float linear = settings.maxLinearDriveForce;
    const float angular = settings.maxAngularDriveForce;
    for (const QvEntity member : Scene::findMembers(solver, kAny, true)) {
        if (!usable(member))
            continue;
        if (auto* drive = QvRegistry.try_get<QvDriveComponent>(member)) {
            drive->linearForceLimit = linear;
            drive->angularForceLimit = angular;
        }
    }
}

// Scales the limit springs of each joint from the settings of its child, which for a marker's own
// joint and for a constraint is found in the same way, through the joint record.
void Limits(QvEntity solver) {
    const QvSolverUIComponent& multipliers = QvRegistry.get<QvSolverUIComponent>(solver);
    for (const QvEntity member : Scene::findMembers(solver, kAny, true)) {
        if (Scene::isRemoved(member))
            continue;
        const auto* joint = QvRegistry.try_get<QvJointComponent>(member);
        auto* limit = QvRegistry.try_get<QvLimitComponent>(member);
        if (joint == nullptr || limit == nullptr || !Scene::valid(joint->child))
            continue;
        // A constraint's limits are those of the marker it constrains.
        const auto* child = QvRegistry.try_get<QvMarkerUIComponent>(joint->child);
        // A joint's child need not be a marker; without marker settings the limit keeps the values
        // it has.
        if (child == nullptr)
            continue;
        // The damping comes from the stiffness before any multiplier, so the solver's stiffness
        // and damping multipliers work independently. With stiffness 1000, ratio 0.1 and
        // multipliers 2 and 1, the limit gets stiffness 2000 and damping 100.
        const float stiffness = child->limitStiffness;
        const float damping = stiffness * child->limitDampingRatio;
        limit->angularStiffness = stiffness * multipliers.angularLimitStiffness;
        limit->angularDamping = damping * multipliers.angularLimitDamping;
        limit->linearStiffness = stiffness * multipliers.linearLimitStiffness;
        limit->linearDamping = damping * multipliers.linearLimitDamping;
    }
}

void Clusters(QvEntity) {}

// A failed reset is only logged, at debug level; the caller is not told and the steps after it go
// on.
void Characters(QvEntity solver) {
    if (RBDynSystem::reset(solver) != kSuccess)
        Logging::get(QvLoggingName::kSolver)->debug("RBDynSystem::reset({}) failed", fmt::streamed(solver));
}

// Empties the points but keeps the record, so a character shows no old polygon until new points
// are gathered.
void SupportPolygon(QvEntity solver) {
    for (const QvEntity character : Scene::findMembers(solver, kCharacter, true)) {
        if (Scene::isRemoved(character))
            continue;
        if (auto* polygon = QvRegistry.try_get<QvSupportPolygonComponent>(character))
            polygon->points.clear();
    }
}

} // namespace Quorvel::PostProcess
