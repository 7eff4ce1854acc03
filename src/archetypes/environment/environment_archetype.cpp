/*
 * Loads a static environment's material values, placement and triangle mesh from the host into its
 * registry records and has the Bullet backend cook the mesh. One input matrix is split in two: its
 * rigid part goes to the rest record and its scale to the scale record. Numbers from the host are
 * clamped or checked before they are stored, and a rejected matrix leaves both placement records
 * alone while the mesh is still replaced. Cooking comes last, since it works from the entity's
 * stored records.
 */
#include "archetypes/environment/environment_archetype.h"
#include "archetypes/finite_values.h"

#include "archetypes/archetype_common.h"
#include "foundation/math/decompose.h"
#include "physics/bullet/bullet_system.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/environment.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>
#include <quorvel/mesh.h>
#include <quorvel/sample_records.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quorvel {

namespace {

// Clamped while still signed: -1 becomes 0, where a direct conversion would give 4294967295, and
// 300 becomes 255.
std::uint32_t iterations(int value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
}

// An absolute tolerance on each axis, so rounding noise from taking the matrix apart does not
// count as a new scale.
bool sameScale(const Math::Vector3<double>& a, const Math::Vector3<double>& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(a[axis] - b[axis]) > 1e-6)
            return false;
    return true;
}

} // namespace

QvEntity QvEnvironment::create(const std::string& name) const {
    const QvEntity environment = QvKindArchetype<kEnvironment>::create(name);
    QvRegistry.emplace<QvExportComponent>(environment, true);
    QvRegistry.emplace<QvOrderComponent>(environment, 0u);
    QvRegistry.emplace<QvScaleComponent>(environment);
    QvRegistry.emplace<QvRigidComponent>(environment);
    QvRegistry.emplace<std::vector<QvContactPointInfo>>(environment);
    QvRegistry.emplace<QvSceneComponent>(environment, QvNull);
    QvRegistry.emplace<QvRestComponent>(environment);
    QvRegistry.emplace<QvMeshComponent>(environment);
    QvRegistry.emplace<QvMeshChangedComponent>(environment);
    QvRegistry.emplace<QvDrawableChangedComponent>(environment, false);
    QvRegistry.emplace<QvScaleChangedComponent>(environment, false);
    QvRegistry.emplace<QvEnvironmentUIComponent>(environment, true);
    QvRegistry.emplace<QvCookTriangleMeshComponent>(environment, false);
    QvRegistry.emplace<QvSelectableComponent>(environment, true);
    QvRegistry.get<QvRigidComponent>(environment).reserved1 = false;
    BulletSystem::environmentPostConstructor(environment);
    return environment;
}

// Acts on "startState" only. While the environment is disabled it returns kSuccess with its
// records and the property left as they were.
QvStatus QvEnvironment::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    if (!Common::isEnabledInUi(entity))
        return kSuccess;

    // Filled as a copy: a host read may evaluate other entities, which can move this storage.
    QvRigidComponent rigid = QvRegistry.get<QvRigidComponent>(entity);
    // 0 means no group, so a negative number joins none; anything above 255 becomes 255.
    rigid.collisionGroup = std::clamp(host->getInteger(entity, "collisionGroup"), 0, 255);
    rigid.friction = FiniteValues::readFloat(entity, "friction", rigid.friction);
    rigid.restitution = FiniteValues::readFloat(entity, "restitution", rigid.restitution);
    rigid.thickness = FiniteValues::readFloat(entity, "thickness", rigid.thickness);
    rigid.positionIterations = iterations(host->getInteger(entity, "positionIterations"));
    rigid.velocityIterations = iterations(host->getInteger(entity, "velocityIterations"));
    // The contact offset is the thickness alone, whatever the scene scale: an environment is modelled at its size.
    rigid.useSceneScaleForThickness = false;
    QvRegistry.get<QvRigidComponent>(entity) = rigid;

    // A placement that is not finite, or beyond any scene, keeps the last one; the scale record holds a zero axis.
    const Math::Matrix4<double> placement = host->getMatrix(entity, "inputGeometryMatrix");
    const bool placed = FiniteValues::isPlacement(placement);
    if (!placed)
        FiniteValues::reject(entity, "inputGeometryMatrix");
    const Math::Matrix4<double> rest = Math::descaleMatrix(placement);
    if (placed)
        QvRegistry.patch<QvRestComponent>(entity, [&rest](QvRestComponent& record) { record.matrix = rest; });
    const Math::Vector3<double> scale = Math::scaleFromMatrix(placement);
    // Patched only on a real change, so listeners for scale updates are not woken on every pull.
    // derive() runs inside the same patch, after the new value is set, to keep the rest of the
    // record in step with it.
    if (placed && !sameScale(scale, QvRegistry.get<QvScaleComponent>(entity).value))
        QvRegistry.patch<QvScaleComponent>(entity, [&scale](QvScaleComponent& record) {
            record.value = scale;
            record.derive();
        });

    QvMesh mesh = host->getMesh(entity, "inputGeometry");
    // Resetting the whole record returns every field besides vertices and indices to its default,
    // so nothing describing the previous mesh stays beside the new arrays.
    QvRegistry.patch<QvMeshComponent>(entity, [](QvMeshComponent& record) { record = QvMeshComponent{}; });
    auto& stored = QvRegistry.get<QvMeshComponent>(entity);
    stored.vertices = std::move(mesh.vertices);
    stored.indices = std::move(mesh.indices);
    // Has to follow the two moves above, which put the new triangles in the record.
    BulletSystem::cookTriangleMeshComponent(entity);

    if (auto* state = dynamic_cast<QvIntegerProperty*>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
