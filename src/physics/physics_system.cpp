#include "physics/physics_system.h"

#include "foundation/stand_ins.h"

#include <string_view>

namespace Quorvel::PhysicsSystem {

namespace {

constexpr std::string_view kPart = "physics backend";

void report(QvStatus* status, QvStatus value) {
    if (status != nullptr)
        *status = value;
}

} // namespace

QvStatus reset(QvEntity) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::reset");
    return kSuccess;
}

QvStatus restore(QvEntity, int) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::restore");
    return kSuccess;
}

QvStatus simulate(QvEntity, int) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::simulate");
    return kSuccess;
}

QvStatus fetch(QvEntity, int) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::fetch");
    return kSuccess;
}

QvStatus snapToAnimation(QvEntity) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::snapToAnimation");
    return kSuccess;
}

QvRaycastHit raycast(QvEntity, const Math::Vector3<double>&, const Math::Vector3<double>&, float) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::raycast");
    return {};
}

// Without a physics scene no entity has a body whose pose or mass could be read.
Math::Matrix4<double> getMatrix(QvEntity, QvStatus* status) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::getMatrix");
    report(status, kFailure);
    return {};
}

Math::Vector3<double> getCenterOfMass(QvEntity, QvStatus* status) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::getCenterOfMass");
    report(status, kFailure);
    return {};
}

double getMass(QvEntity, QvStatus* status) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::getMass");
    report(status, kFailure);
    return 0.0;
}

Math::Vector3<double> getAngularMass(QvEntity, QvStatus* status) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::getAngularMass");
    report(status, kFailure);
    return {};
}

bool isKinematic(QvEntity) {
    StandIns::reached(kPart, "Quorvel::PhysicsSystem::isKinematic");
    return false;
}

} // namespace Quorvel::PhysicsSystem
