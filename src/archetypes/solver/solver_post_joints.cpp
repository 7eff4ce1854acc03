// Joint frames, constraint springs and collision groups: the joint of each marker placed at its pivot in the rest
// pose, the springs of pin and distance constraints scaled by the solver's constraint multipliers, and the
// collision group each grouped marker's body takes.
#include "archetypes/solver/solver_post_steps.h"

#include "foundation/logging.h"
#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/entity.h"
#include "foundation/registry/globals.h"
#include "records/constraint_settings.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/joint_records.h>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <cstdint>

namespace Quorvel::PostProcess {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kDefault);
}

// The point a frame's translation column reaches through a rest matrix, w taken as it stands.
Vector3d throughRest(const Matrix4d& rest, const Matrix4d& frame) {
    // The whole column is multiplied, so with w = 1 the rest matrix's own translation is added;
    // the point would lose it if w were 0.
    return (rest * frame[3]).xyz();
}

// Group entities get collision groups above every user value (at most 255); the index keeps the number dense and
// in range whatever the entity's version.
constexpr std::int32_t kFirstGroupCollisionGroup = 256;

} // namespace

// Places both joint frames of a marker on one point, its pivot in the rest pose, so that the joint
// is satisfied there. Their orientation comes from the marker's settings.
void Joints(QvEntity solver) {
    for (const QvEntity marker : Scene::findMembers(solver, kMarker, true)) {
        const QvEntity parent = Scene::getParent(marker);
        // A marker without a parent has nothing to be joined to here and keeps the frames it has.
        if (!Scene::valid(parent))
            continue;
        // A failed rest matrix costs only this marker its update: it is logged, the frames stay as
        // they were and the loop goes on.
        QvStatus status = kSuccess;
        Matrix4d child = Scene::restMatrix(marker, solver, &status);
        if (status != kSuccess) {
            log().warn("Failed to get rest matrix for child {} @ {}", fmt::streamed(marker), fmt::streamed(solver));
            continue;
        }
        const Matrix4d parentRest = Scene::restMatrix(parent, solver, &status);
        if (status != kSuccess) {
            log().warn("Failed to get rest matrix for parent {} or {}", fmt::streamed(parent), fmt::streamed(marker));
            continue;
        }
        const Vector3d pivot = QvRegistry.get<QvPivotComponent>(marker).rotatePivot;
        const Vector3d scale = QvRegistry.get<QvScaleComponent>(marker).value;
        // The pivot is divided by the marker's scale on each axis: 4 at scale 2 gives 2. This one
        // local point both moves the child matrix and becomes the child frame's translation, which
        // keeps the two frames together.
        const Vector3d local{pivot.x() / scale.x(), pivot.y() / scale.y(), pivot.z() / scale.z()};
        Math::preTranslate(child, local);

        const QvMarkerUIComponent& settings = QvRegistry.get<QvMarkerUIComponent>(marker);
        // Only the orientation of the user's frames survives; scale is removed here and the
        // translations are overwritten below.
        Matrix4d parentFrame = Math::descaleMatrix(settings.parentFrame);
        Matrix4d childFrame = Math::descaleMatrix(settings.childFrame);
        // Depends on child having been moved to the pivot above. With unrotated, unscaled
        // matrices, a parent at x = 10 and a pivot at x = 13 give the parent frame a translation
        // of 3.
        Math::setTranslation(parentFrame, (Math::invert(parentRest) * child).translation());
        Math::setTranslation(childFrame, local);
        auto& joint = QvRegistry.get<QvJointComponent>(marker);
        joint.childFrame = childFrame;
        joint.parentFrame = parentFrame;
    }
}

// Turns each pin's settings into its drive, with the solver's constraint multipliers rather than
// the marker drive multipliers that Groups uses.
void PinConstraints(QvEntity solver) {
    const QvSolverUIComponent& s = QvRegistry.get<QvSolverUIComponent>(solver);
    for (const QvEntity pin : Scene::findMembers(solver, kPinConstraint, true)) {
        const auto* u = QvRegistry.try_get<QvPinJointUIComponent>(pin);
        auto* drive = QvRegistry.try_get<QvDriveComponent>(pin);
        if (u == nullptr || drive == nullptr)
            continue;
        drive->linearStiffness = u->linearStiffness * s.linearConstraintStiffness;
        // Damping is a share of the pin's own stiffness and leaves out the stiffness multiplier.
        // Stiffness 200, ratio 0.1 and multipliers 3 and 2 give a drive stiffness of 600 and a
        // damping of 40.
        drive->linearDamping = (u->linearDampingRatio * u->linearStiffness) * s.linearConstraintDamping;
        drive->angularStiffness = u->angularStiffness * s.angularConstraintStiffness;
        drive->angularDamping = (u->angularDampingRatio * u->angularStiffness) * s.angularConstraintDamping;
        // The per-axis, swing and twist amounts are copied as they are; the solver's multipliers
        // act on the springs alone.
        drive->linearAmount = u->linearStiffnessXYZ;
        drive->angularAmountSwing = u->angularStiffnessSwing;
        drive->angularAmountTwist = u->angularStiffnessTwist;
    }
}

void DistanceConstraints(QvEntity solver) {
    const QvSolverUIComponent& s = QvRegistry.get<QvSolverUIComponent>(solver);
    for (const QvEntity constraint : Scene::findMembers(solver, kDistanceConstraint, true)) {
        if (Scene::isRemoved(constraint))
            continue;
        const auto* u = QvRegistry.try_get<QvDistanceJointUIComponent>(constraint);
        auto* distance = QvRegistry.try_get<QvDistanceJointComponent>(constraint);
        if (u == nullptr || distance == nullptr)
            continue;
        // The spring is written for every method, before the test below that leaves the limits of
        // some constraints alone.
        distance->stiffness = u->stiffness * s.linearConstraintStiffness;
        distance->damping = (u->dampingRatio * u->stiffness) * s.linearConstraintDamping;
        const auto* joint = QvRegistry.try_get<QvJointComponent>(constraint);
        // Only method 0 measures its length from the rest pose, and that needs both ends of the
        // joint. In the other cases minimum and maximum keep their values.
        if (distance->method != 0 || joint == nullptr || joint->parent == QvNull || joint->child == QvNull)
            continue;
        const Vector3d a = throughRest(Scene::restMatrix(joint->parent, solver), joint->parentFrame);
        const Vector3d b = throughRest(Scene::restMatrix(joint->child, solver), joint->childFrame);
        // Equal limits hold the two points at one distance. Points 5 apart in the rest pose with
        // scale 0.5 give 2.5 for both.
        const float length = static_cast<float>(Math::distance(a, b)) * distance->scale;
        distance->minimum = length;
        distance->maximum = length;
    }
}

// Handles markers whose group is valid and enabled. Those whose group is not are left to
// ownCollisionGroup, which tests the opposite, so the two conditions have to change together.
void CollisionGroups(QvEntity solver) {
    for (const QvEntity member : Scene::findMembers(solver, kAny, true)) {
        if (Scene::isRemoved(member))
            continue;
        const auto* membership = QvRegistry.try_get<QvGroupComponent>(member);
        const auto* settings = QvRegistry.try_get<QvMarkerUIComponent>(member);
        auto* rigid = QvRegistry.try_get<QvRigidComponent>(member);
        if (membership == nullptr || settings == nullptr || rigid == nullptr)
            continue;
        const QvEntity group = membership->entity;
        if (!Scene::valid(group) || !Scene::isEnabled(group))
            continue;
        const std::int32_t wanted = settings->collisionGroup;
        const auto* groupSettings = QvRegistry.try_get<QvGroupUIComponent>(group);
        // A group without settings counts as one that does not self-collide.
        const bool selfCollide = groupSettings != nullptr && groupSettings->selfCollide;
        // The marker's own setting comes first: -1 gives 0 and 5 gives 5. A setting of 0 leaves it
        // to the group: 0 if it self-collides, else a number shared by its members, such as 259
        // for a group entity with index 3.
        if (wanted == -1 || (wanted == 0 && selfCollide))
            rigid->collisionGroup = 0;
        else if (wanted != 0)
            rigid->collisionGroup = wanted;
        else
            rigid->collisionGroup = kFirstGroupCollisionGroup + static_cast<std::int32_t>(Ecs::indexOf(group));
    }
}

} // namespace Quorvel::PostProcess
