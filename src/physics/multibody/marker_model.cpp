/*
 * Turns a marker's rigid-body and joint records into the named body, joint and link of a graph.
 * The entity's decimal value names both its body and the joint above it. linkMarker relies on
 * that, and needs both bodies added beforehand.
 */
#include "physics/multibody/marker_model.h"

#include "foundation/registry/globals.h"
#include "physics/multibody/rotations.h"
#include "records/joint.h"

#include <quorvel/body_records.h>

namespace rbdyn::utils {

std::string getBodyId(QvEntity entity) {
    return std::to_string(static_cast<std::uint32_t>(entity));
}

} // namespace rbdyn::utils

namespace Quorvel::Multibody {

Body markerBody(QvEntity marker, double scale) {
    Body body{{}, rbdyn::utils::getBodyId(marker)};
    const auto* rigid = QvRegistry.try_get<QvRigidComponent>(marker);
    if (rigid == nullptr)
        return body;
    const double m = static_cast<double>(rigid->mass);
    const Vector3 c = toEigenVector(rigid->centerOfMass) * scale;
    const Matrix3 axes = toEigenQuaternion(rigid->inertiaRotation).normalized().toRotationMatrix();
    // The second entry is the first moment, not the centre: mass 2 at scaled centre (0, 1, 0)
    // stores (0, 2, 0).
    body.inertia = {m, m * c, inertiaToOrigin(toEigenVector(rigid->angularMass), m, c, axes)};
    return body;
}

Joint markerJoint(QvEntity marker) {
    return {Joint::Type::kSpherical, rbdyn::utils::getBodyId(marker)};
}

void linkMarker(MultiBodyGraph& graph, QvEntity parent, QvEntity marker, const QvJointComponent& joint, double scale) {
    // Added before linking because linkBodies throws for an unknown joint.
    graph.addJoint(markerJoint(marker));
    const std::string name = rbdyn::utils::getBodyId(marker);
    graph.linkBodies(rbdyn::utils::getBodyId(parent), toTransform(joint.parentFrame, scale), name,
                     toTransform(joint.childFrame, scale), name);
}

Eigen::Quaterniond jointRotation(const Matrix3& parentWorld, const Matrix3& childWorld, const QvJointComponent& joint) {
    const Matrix3 Jp = rotationBlock(joint.parentFrame);
    const Matrix3 Jc = rotationBlock(joint.childFrame);
    // Read right to left: child joint frame to child, world, parent, then parent-side joint frame.
    // Coinciding frames give the identity.
    return unitQuaternion(Jp.transpose() * parentWorld.transpose() * childWorld * Jc);
}

} // namespace Quorvel::Multibody
