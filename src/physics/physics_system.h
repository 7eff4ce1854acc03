// The physics facade: what the rest of the core asks of a solver's physics scene and of one body. Each operation
// decides from the solver's type and the interaction mode whether the Bullet backend (BulletSystem) handles it:
// a solver is handled when its type, read as unsigned 16 bits, is at most 1 (PGS, TGS), or in animate mode
// whatever its type; it is disabled when its `enabled` is false. Solvers passed here carry their solver records
// from creation. Main thread only.
//
// What the solver and marker kinds call when a scene must be built or rebuilt:
// - at creation, BulletSystem::scenePostConstructor (solver), groupPostConstructor (group), rigidPostConstructor
//   (marker) and environmentPostConstructor (environment) give the entity its empty physics handles;
// - the solver's start state sets QvNewSceneComponent; the next simulate, or reset, rebuilds the world from the
//   solver's settings and members and clears the flag;
// - the markers' post-processing calls cookConvexMeshComponents, then updateRigid, for each marker whose cook
//   request is set; an environment's compute calls BulletSystem::cookTriangleMeshComponent.
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

#include <vector>

namespace Quorvel::PhysicsSystem {

// The solver's world rebuilt first when QvNewSceneComponent is set; then stepped when handled.
QvStatus simulate(QvEntity solver, int frame);
// Read back when handled or disabled.
QvStatus fetch(QvEntity solver, int frame);
// Rebuilt when handled or disabled; QvNewSceneComponent cleared (with its update signal) in every case.
QvStatus reset(QvEntity solver);
QvStatus restore(QvEntity solver, int frame);
QvStatus snapToAnimation(QvEntity solver);
QvStatus updateInitialState(QvEntity solver);
QvStatus updateForRaycast(QvEntity solver, int frame);
// "updateRigid not yet implemented for <type>" on the warning stream for a solver type without a backend (outside
// animate mode, when enabled); every other solver goes to the backend. Either way the solver's centre-of-mass model
// is flagged for a rebuild.
QvStatus updateRigid(QvEntity marker, QvEntity solver);
void updateDrive(QvEntity entity, const QvDriveComponent& drive, const Math::Matrix4<double>* target, float scale);
QvStatus cookConvexMeshComponents(QvEntity marker);

// The simulated world matrix of a body (physical units): identity when it feeds no solver, identity and kFailure
// when its first solver is gone or the entity is no marker or piece, identity for an unhandled solver. status may
// be null and is written only on failure.
Math::Matrix4<double> getMatrix(QvEntity entity, QvStatus* status = nullptr);
// Of markers and pieces only; 0 or zero and kFailure for other entities.
Math::Vector3<double> getCenterOfMass(QvEntity entity, QvStatus* status = nullptr);
double getMass(QvEntity entity, QvStatus* status = nullptr);
Math::Vector3<double> getAngularMass(QvEntity entity, QvStatus* status = nullptr);
bool isKinematic(QvEntity entity);
bool isSameScene(QvEntity a, QvEntity b);

// The direction is normalised first; a zero (or non-finite) direction hits nothing. Physical units.
QvRaycastHit raycast(QvEntity solver, const Math::Vector3<double>& origin, const Math::Vector3<double>& direction,
                     float maxDistance);
std::vector<QvEntity> overlap(QvEntity solver, const std::vector<Math::Vector3<double>>& points);
QvBoundingBox getSceneBounds(QvEntity solver, bool* failed);

} // namespace Quorvel::PhysicsSystem
