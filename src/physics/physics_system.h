// The physics facade: what the rest of the core asks of a solver's physics scene and of one body. Each operation
// forwards to the physics scene of the solver types that keep one.
//
// Stand-in until the Bullet backend builds scenes and bodies: no solver has a physics scene yet, so the stepping
// operations have nothing to do and report kSuccess, queries answer "nothing hit", and body reads give the neutral
// values (identity, zero, not kinematic) with kFailure through the optional status. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

namespace Quorvel::PhysicsSystem {

QvStatus reset(QvEntity solver);
QvStatus restore(QvEntity solver, int frame);
QvStatus simulate(QvEntity solver, int frame);
QvStatus fetch(QvEntity solver, int frame);
QvStatus snapToAnimation(QvEntity entity);

// The direction is normalised first; a zero direction hits nothing.
QvRaycastHit raycast(QvEntity solver, const Math::Vector3<double>& origin, const Math::Vector3<double>& direction,
                     float maxDistance);

// status may be null.
Math::Matrix4<double> getMatrix(QvEntity entity, QvStatus* status = nullptr);
Math::Vector3<double> getCenterOfMass(QvEntity entity, QvStatus* status = nullptr);
double getMass(QvEntity entity, QvStatus* status = nullptr);
Math::Vector3<double> getAngularMass(QvEntity entity, QvStatus* status = nullptr);
bool isKinematic(QvEntity entity);

} // namespace Quorvel::PhysicsSystem
