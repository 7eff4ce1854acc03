/*
 * Computes an end effector's drive target and its per-axis stiffness, damping and weight from the
 * host's properties. Each stored triple is a per-axis value times one scalar factor: the stiffness
 * itself, dampingFactor or weightFactor. create fills the same record through recordAtCreation, so
 * a change to either factor or to the template's defaults has to be matched there. compute gathers
 * every host value into locals first and writes the records afterwards in one run without further
 * reads.
 */
#include "archetypes/end_effector/end_effector_archetype.h"

#include "archetypes/archetype_common.h"
#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/multibody/rbdyn_system.h"
#include "records/drawable.h"
#include "records/end_effector.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Quorvel {

namespace {

// The threshold is 0.1 as a float, widened: weights stored in single precision at exactly 0.1 pull nothing.
constexpr double kWeightThreshold = static_cast<double>(0.1f);

// What the first compute stores from the template's defaults: stiffness 1 x 100, damping 0.1 x 2 x sqrt(1) x 100,
// weight factor of 1 per axis, and the "Position" type.
QvEndEffectorComponent recordAtCreation() {
    // Must agree with what compute makes of the template's defaults. The damping is 0.1 x 2 x
    // sqrt(1) = 0.2, times 100 per axis, which gives 20.
    QvEndEffectorComponent record;
    record.type = 1;
    record.linearStiffnessXYZ = record.angularStiffnessXYZ = {100.0, 100.0, 100.0};
    record.linearDampingXYZ = record.angularDampingXYZ = {20.0, 20.0, 20.0};
    // A scalar weight of 1 gives 0.9 rather than 1, because weightFactor takes the threshold off.
    const double weight = QvEndEffector::weightFactor(1.0);
    record.linearWeightXYZ = record.angularWeightXYZ = {weight, weight, weight};
    return record;
}

// Damping grows with the square root of the stiffness. Nothing bounds the stiffness from below (the template's
// minimum is only advice to an interface), and a negative one would store NaN damping, so it counts as 0.
double dampingFactor(double ratio, double stiffness) {
    // Ratio 0.1 with stiffness 4 gives 0.1 x 2 x 2 = 0.4; with stiffness -4 it gives 0.
    return ratio * 2.0 * std::sqrt(std::max(stiffness, 0.0));
}

} // namespace

// Exponential in the weight: 0.5 gives about 0.216, 1 gives 0.9 and 2 gives 9.9. The comparison is
// strict, so the threshold itself gives 0, while a weight just above it starts at about 0.026; the
// curve has a small step there.
double QvEndEffector::weightFactor(double weight) {
    return weight > kWeightThreshold ? std::pow(10.0, weight - 1.0) - kWeightThreshold : 0.0;
}

QvEntity QvEndEffector::create(const std::string& name) const {
    const QvEntity effector = QvKindArchetype<kEndEffector>::create(name);
    QvRegistry.emplace<QvExportComponent>(effector, true);
    QvRegistry.emplace<QvExportMessageComponent>(effector);
    QvRegistry.emplace<QvOrderComponent>(effector, 0u);
    QvRegistry.emplace<QvJointComponent>(effector);
    QvRegistry.emplace<QvSceneComponent>(effector, QvNull);
    QvRegistry.emplace<QvCharacterComponent>(effector, QvNull);
    QvRegistry.emplace<QvDriveComponent>(effector);
    QvRegistry.emplace<QvRenderDrawableComponent>(effector);
    QvRegistry.emplace<QvDrawableComponent>(effector);
    QvRegistry.emplace<QvDrawableChangedComponent>(effector, false);
    QvRegistry.emplace<QvDriveDrawableComponent>(effector);
    QvRegistry.emplace<QvSelectableComponent>(effector, true);
    QvRegistry.emplace<QvEndEffectorComponent>(effector, recordAtCreation());
    // The backend calls come after the last emplace, so they meet an entity that already has all
    // its records.
    BulletSystem::distanceConstraintPostConstructor(effector);
    RBDynSystem::postConstructor(effector);
    BulletSystem::pinConstraintPostConstructor(effector);
    return effector;
}

QvStatus QvEndEffector::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    if (!Common::isEnabledInUi(entity))
        return kSuccess;

    // Read before the records are fetched: a pull may evaluate other entities and add components.
    const Math::Matrix4<double> target = Math::descaleMatrix(host->getMatrix(entity, "targetMatrix"));
    const std::int16_t type = host->getEnum(entity, "type");
    // Only type 3 reads the four surface points. For other types the points already in the record
    // are kept, so they return unchanged until the next pull with type 3 reads them anew.
    const bool contactArea = type == 3;
    Math::Vector3<double> points[4];
    if (contactArea)
        for (int i = 0; i < 4; ++i)
            points[i] = host->getLinear3(entity, "contactSurfacePoint" + std::to_string(i + 1));
    Math::Vector3<double> linearStiffnessXYZ = host->getScalar3(entity, "linearStiffnessXYZ");
    Math::Vector3<double> linearDampingXYZ = host->getScalar3(entity, "linearDampingXYZ");
    Math::Vector3<double> angularStiffnessXYZ = host->getScalar3(entity, "angularStiffnessXYZ");
    Math::Vector3<double> angularDampingXYZ = host->getScalar3(entity, "angularDampingXYZ");
    Math::Vector3<double> linearWeightXYZ = host->getScalar3(entity, "linearWeightXYZ");
    Math::Vector3<double> angularWeightXYZ = host->getScalar3(entity, "angularWeightXYZ");
    const double linearStiffness = host->getScalar(entity, "linearStiffness");
    const double linearDampingRatio = host->getScalar(entity, "linearDampingRatio");
    const double angularStiffness = host->getScalar(entity, "angularStiffness");
    const double angularDampingRatio = host->getScalar(entity, "angularDampingRatio");
    const double linearWeight = host->getScalar(entity, "linearWeight");
    const double angularWeight = host->getScalar(entity, "angularWeight");

    // The target had its scale removed when it was read, so the drive receives rotation and
    // translation only.
    QvRegistry.get<QvDriveComponent>(entity).target = target;
    auto& record = QvRegistry.get<QvEndEffectorComponent>(entity);
    record.type = type;
    if (contactArea) {
        record.contactSurfacePoint1 = points[0];
        record.contactSurfacePoint2 = points[1];
        record.contactSurfacePoint3 = points[2];
        record.contactSurfacePoint4 = points[3];
    }
    record.linearStiffnessXYZ = linearStiffnessXYZ * linearStiffness;
    record.angularStiffnessXYZ = angularStiffnessXYZ * angularStiffness;
    // The square root is taken of the scalar stiffness alone, not of the per-axis product stored
    // above. With axis values of 100, ratio 0.1 and stiffness 4, the stored stiffness is 400 and
    // the damping 0.4 x 100 = 40.
    record.linearDampingXYZ = linearDampingXYZ * dampingFactor(linearDampingRatio, linearStiffness);
    record.angularDampingXYZ = angularDampingXYZ * dampingFactor(angularDampingRatio, angularStiffness);
    record.linearWeightXYZ = linearWeightXYZ * weightFactor(linearWeight);
    record.angularWeightXYZ = angularWeightXYZ * weightFactor(angularWeight);

    // The value is a constant 0; pulling the property matters for the records written above.
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
