/*
 * Forwards physics requests to BulletSystem after checking, where a check applies, the solver's
 * settings, the interaction mode or the entity's archetype. These are read anew on each call, so a
 * changed type, mode or enabled flag takes effect at the next one. simulate runs a pending reset
 * before it steps, while reset and updateRigid both flag the centre-of-mass record for a rebuild
 * if the solver has one. A skipped operation still returns kSuccess, so that status does not tell
 * the caller that the backend ran.
 */
#include "physics/physics_system.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/multibody/com_system_state.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/membership.h"
#include "scene/modes.h"

#include <cmath>
#include <cstdint>

namespace Quorvel::PhysicsSystem {

namespace {

const char* typeName(std::int16_t type) {
    static constexpr const char* kNames[] = {"PGS", "TGS", "ODEQuickstep", "ODEDantzig", "Izabu", "Jolt"};
    if (type == -1)
        return "NoSimulation";
    // The bound must match the number of names in the table: 5 gives Jolt, while 6 or -2 gives
    // Unknown instead of reading outside the array.
    return type >= 0 && type < 6 ? kNames[type] : "Unknown";
}

const QvSolverComponent& settingsOf(QvEntity solver) {
    // Uses get rather than try_get, so the entity must already carry its settings record.
    return QvRegistry.get<QvSolverComponent>(solver);
}

bool handled(QvEntity solver) {
    // The cast folds the lower bound into one comparison: 1 passes, while -1 becomes 65535 and
    // fails. The enabled flag plays no part here.
    return static_cast<std::uint16_t>(settingsOf(solver).solverType) <= 1 || Scene::getMode() == kAnimateMode;
}

bool disabled(QvEntity solver) {
    return !settingsOf(solver).enabled;
}

void report(QvStatus* status, QvStatus value) {
    if (status != nullptr)
        *status = value;
}

bool isBody(QvEntity entity) {
    return Archetypes::isarchetype(entity, kMarker | kPiece);
}

} // namespace

QvStatus simulate(QvEntity solver, int frame) {
    // The rebuild must come before the step, and because reset clears the flag it runs once per
    // request, even for a solver that is then not stepped.
    if (QvRegistry.get<QvNewSceneComponent>(solver).value)
        reset(solver);
    if (handled(solver))
        BulletSystem::simulate(solver, frame);
    return kSuccess;
}

QvStatus fetch(QvEntity solver, int frame) {
    // Wider than the test in simulate: outside animate mode a disabled solver of type 3 is not
    // stepped but is still read back, while an enabled one is skipped.
    if (handled(solver) || disabled(solver))
        BulletSystem::fetch(solver, frame);
    return kSuccess;
}

QvStatus reset(QvEntity solver) {
    if (handled(solver) || disabled(solver))
        BulletSystem::reset(solver);
    // The world's bodies wrote their masses back to the markers: the centre-of-mass model must weigh them so.
    if (auto* com = QvRegistry.try_get<QvComSystem>(solver))
        com->needsReset = true;
    // Left set, the flag would make every later simulate rebuild the world. Writing through patch
    // notifies update listeners, which a plain assignment would not.
    QvRegistry.patch<QvNewSceneComponent>(solver, [](QvNewSceneComponent& flag) { flag.value = false; });
    return kSuccess;
}

QvStatus restore(QvEntity solver, int frame) {
    if (handled(solver))
        BulletSystem::restore(solver, frame);
    return kSuccess;
}

QvStatus snapToAnimation(QvEntity solver) {
    BulletSystem::snapToAnimation(solver);
    return kSuccess;
}

QvStatus updateInitialState(QvEntity solver) {
    return BulletSystem::updateInitialState(solver);
}

QvStatus updateForRaycast(QvEntity solver, int frame) {
    BulletSystem::updateSceneForRayCast(solver, frame);
    return kSuccess;
}

QvStatus updateRigid(QvEntity marker, QvEntity solver) {
    const std::int16_t type = settingsOf(solver).solverType;
    // Wider than handled: kWBC reaches the backend here in any mode. Outside animate mode, an
    // enabled solver of type 3 gets the warning, and a disabled one goes to the backend silently.
    const bool backend = type == std::int16_t(QvSolverType::kWBC) || static_cast<std::uint16_t>(type) <= 1;
    if (!backend && Scene::getMode() != kAnimateMode && !disabled(solver))
        _QvWarning() << "updateRigid not yet implemented for " << typeName(type) << "\n";
    else
        BulletSystem::updateRigid(marker, solver);
    // The centre-of-mass model must see the new masses.
    if (auto* com = QvRegistry.try_get<QvComSystem>(solver))
        com->needsReset = true;
    return kSuccess;
}

void updateDrive(QvEntity entity, const QvDriveComponent& drive, const Math::Matrix4<double>* target, float scale) {
    BulletSystem::updateDrive(entity, drive, target, scale);
}

QvStatus cookConvexMeshComponents(QvEntity marker) {
    BulletSystem::cookConvexMeshComponents(marker);
    return kSuccess;
}

Math::Matrix4<double> getMatrix(QvEntity entity, QvStatus* status) {
    // Like the mass reads: an entity that cannot have a body has no matrix to read, and says so.
    if (!isBody(entity)) {
        report(status, kFailure);
        return {};
    }
    const std::vector<QvEntity> solvers = Scene::getScenes(entity);
    // Feeding no solver is not a failure, and status stays untouched, so the caller should set it
    // to kSuccess beforehand.
    if (solvers.empty())
        return {};
    // Checked before handled, which reads the solver's settings record. With several solvers, only
    // the first decides.
    if (!Scene::valid(solvers.front())) {
        report(status, kFailure);
        return {};
    }
    return handled(solvers.front()) ? BulletSystem::getMatrix(entity) : Math::Matrix4<double>{};
}

Math::Vector3<double> getCenterOfMass(QvEntity entity, QvStatus* status) {
    if (!isBody(entity)) {
        report(status, kFailure);
        return {};
    }
    return BulletSystem::getCenterOfMass(entity);
}

double getMass(QvEntity entity, QvStatus* status) {
    if (!isBody(entity)) {
        report(status, kFailure);
        return 0.0;
    }
    return BulletSystem::getMass(entity);
}

Math::Vector3<double> getAngularMass(QvEntity entity, QvStatus* status) {
    if (!isBody(entity)) {
        report(status, kFailure);
        return {};
    }
    return BulletSystem::getAngularMass(entity);
}

bool isKinematic(QvEntity entity) {
    return BulletSystem::isKinematic(entity);
}

bool isSameScene(QvEntity a, QvEntity b) {
    return BulletSystem::isSameScene(a, b);
}

QvRaycastHit raycast(QvEntity solver, const Math::Vector3<double>& origin, const Math::Vector3<double>& direction,
                     float maxDistance) {
    // For direction (0, 3, 4) the length is 5 and the backend receives (0, 0.6, 0.8). The negated
    // comparison below also catches a NaN length, since NaN > 0 is false.
    const double length = std::sqrt(Math::dot(direction, direction));
    // A zero direction has no unit direction; Bullet must not see the NaN of dividing by it.
    if (!(length > 0.0) || !std::isfinite(length))
        return {};
    return BulletSystem::raycast(solver, origin, direction / length, maxDistance);
}

std::vector<QvEntity> overlap(QvEntity solver, const std::vector<Math::Vector3<double>>& points) {
    return BulletSystem::overlap(solver, points);
}

QvBoundingBox getSceneBounds(QvEntity solver, bool* failed) {
    return BulletSystem::getSceneBounds(solver, failed);
}

} // namespace Quorvel::PhysicsSystem
