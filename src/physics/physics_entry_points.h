// The physics entry points, one definition for the exported functions of <quorvel/compute.h> that drive and query a
// solver's physics and for the Python module. Each is named after its exported function (see foundation/boundary.h)
// and behaves as documented there; nothing throws. Main thread only.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/raycast_hit.h>
#include <quorvel/types.h>

namespace Quorvel::Entry {

QvStatus physicsReset(QvEntity solver);
QvStatus physicsRestore(QvEntity solver, int frame);
QvStatus physicsSimulate(QvEntity solver, int frame);
QvStatus physicsFetch(QvEntity solver, int frame);
QvStatus physicsSnapToAnimation(QvEntity entity);
QvRaycastHit physicsRaycast(QvEntity solver, Math::Vector3d origin, Math::Vector3d direction);
Math::Matrix4d physicsGetMatrix(QvEntity entity, QvStatus* status);
Math::Vector3d physicsGetCenterOfMass(QvEntity entity, QvStatus* status);
double physicsGetMass(QvEntity entity);
Math::Vector3d physicsGetAngularMass(QvEntity entity);
bool physicsIsKinematic(QvEntity entity);

} // namespace Quorvel::Entry
