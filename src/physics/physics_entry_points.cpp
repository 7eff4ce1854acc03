// The bodies of the physics entry points of <quorvel/compute.h>, which the exported functions and the Python module
// both call. The stepping ones report kSuccess whatever the backend found to do; a throw is logged on the
// "PhysicsSystem" channel and still answered with the documented kSuccess, as a caller has no other outcome to act
// on. The reads answer a throw with their failure value.
#include "physics/physics_entry_points.h"

#include "foundation/boundary.h"
#include "physics/physics_system.h"

#include <limits>
#include <utility>

using Quorvel::Boundary::guarded;
using Quorvel::Boundary::guardedRead;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

namespace {

constexpr QvLoggingName kPhysics = QvLoggingName::kPhysicsSystem;

template <class Run> QvStatus step(const char* entry, Run&& run) noexcept {
    guarded(kPhysics, entry, std::forward<Run>(run));
    return kSuccess;
}

} // namespace

namespace Quorvel::Entry {

QvStatus physicsReset(QvEntity solver) {
    return step("QvPhysicsReset", [&] { Quorvel::PhysicsSystem::reset(solver); });
}

QvStatus physicsRestore(QvEntity solver, int frame) {
    return step("QvPhysicsRestore", [&] { Quorvel::PhysicsSystem::restore(solver, frame); });
}

QvStatus physicsSimulate(QvEntity solver, int frame) {
    return step("QvPhysicsSimulate", [&] { Quorvel::PhysicsSystem::simulate(solver, frame); });
}

QvStatus physicsFetch(QvEntity solver, int frame) {
    return step("QvPhysicsFetch", [&] { Quorvel::PhysicsSystem::fetch(solver, frame); });
}

QvStatus physicsSnapToAnimation(QvEntity entity) {
    return step("QvPhysicsSnapToAnimation", [&] { Quorvel::PhysicsSystem::snapToAnimation(entity); });
}

QvRaycastHit physicsRaycast(QvEntity solver, Vector3d origin, Vector3d direction) {
    return guarded(kPhysics, "QvPhysicsRaycast", QvRaycastHit{}, [&] {
        return Quorvel::PhysicsSystem::raycast(solver, origin, direction, std::numeric_limits<float>::max());
    });
}

Matrix4d physicsGetMatrix(QvEntity entity, QvStatus* status) {
    return guardedRead(kPhysics, "QvPhysicsGetMatrix", status, Matrix4d{},
                       [&] { return Quorvel::PhysicsSystem::getMatrix(entity, status); });
}

Vector3d physicsGetCenterOfMass(QvEntity entity, QvStatus* status) {
    return guardedRead(kPhysics, "QvPhysicsGetCenterOfMass", status, Vector3d{},
                       [&] { return Quorvel::PhysicsSystem::getCenterOfMass(entity, status); });
}

double physicsGetMass(QvEntity entity) {
    return guarded(kPhysics, "QvPhysicsGetMass", 0.0, [&] { return Quorvel::PhysicsSystem::getMass(entity); });
}

Vector3d physicsGetAngularMass(QvEntity entity) {
    return guarded(kPhysics, "QvPhysicsGetAngularMass", Vector3d{},
                   [&] { return Quorvel::PhysicsSystem::getAngularMass(entity); });
}

bool physicsIsKinematic(QvEntity entity) {
    return guarded(kPhysics, "QvPhysicsIsKinematic", false,
                   [&] { return Quorvel::PhysicsSystem::isKinematic(entity); });
}

} // namespace Quorvel::Entry
