#include "physics/physics_system.h"

namespace Quorvel::PhysicsSystem {

namespace {
void report(QvStatus* status, QvStatus value) {
    if (status != nullptr)
        *status = value;
}
} // namespace

QvStatus reset(QvEntity) {
    return kSuccess;
}

QvStatus restore(QvEntity, int) {
    return kSuccess;
}

QvStatus simulate(QvEntity, int) {
    return kSuccess;
}

QvStatus fetch(QvEntity, int) {
    return kSuccess;
}

QvStatus snapToAnimation(QvEntity) {
    return kSuccess;
}

QvRaycastHit raycast(QvEntity, const Math::Vector3<double>&, const Math::Vector3<double>&, float) {
    return {};
}

// Without a physics scene no entity has a body whose pose or mass could be read.
Math::Matrix4<double> getMatrix(QvEntity, QvStatus* status) {
    report(status, kFailure);
    return {};
}

Math::Vector3<double> getCenterOfMass(QvEntity, QvStatus* status) {
    report(status, kFailure);
    return {};
}

double getMass(QvEntity, QvStatus* status) {
    report(status, kFailure);
    return 0.0;
}

Math::Vector3<double> getAngularMass(QvEntity, QvStatus* status) {
    report(status, kFailure);
    return {};
}

bool isKinematic(QvEntity) {
    return false;
}

} // namespace Quorvel::PhysicsSystem
