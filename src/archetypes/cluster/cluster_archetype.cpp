/*
 * Keeps a breakable object's records in step with its host properties. compute dispatches to three
 * evaluations: the mesh state cuts the pieces, the transform state places or rescales them, and
 * the start state pulls both before it copies the settings. They share the pieces record, which a
 * new cut resets, so values stored there must be written after the pulls. Property changes mostly
 * just raise the mesh-changed flag, while "enabled" and "scene" act at once on the bodies and the
 * scene.
 */
#include "archetypes/cluster/cluster_archetype.h"
#include "archetypes/finite_values.h"

#include "archetypes/archetype_common.h"
#include "archetypes/cluster/cluster_mesh_state.h"
#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/cluster_state.h"
#include "physics/bullet/finite_checks.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/parent.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace Quorvel {

namespace {

// True for a scale that is positive and equal on the three axes within 1e-6 between neighbours:
// (2, 2, 2) passes, (1, 1, 1.1) does not. NaN fails every comparison and gives false.
bool uniformPositive(const Math::Vector3<double>& s) {
    return s[0] > 0.0 && s[1] > 0.0 && s[2] > 0.0 && std::abs(s[0] - s[1]) <= 1e-6 && std::abs(s[1] - s[2]) <= 1e-6;
}

void setValue(QvProperty* property) {
    if (auto* state = dynamic_cast<QvIntegerProperty*>(property))
        state->setValue(0);
}

// Stores the scale and the unscaled rest matrix separately, then places every piece from them. A
// rejected matrix also reports kSuccess, with no record written.
QvStatus transformState(QvEntity cluster, Host::Interface* host) {
    const Math::Matrix4<double> input = host->getMatrix(cluster, "inputMatrix");
    // Not a number, beyond any scene, or an axis that is neither usable nor zero: the pieces stay where they were
    // placed last. A zero scale is taken below, as a move alone.
    const bool zero = Math::scaleFromMatrix(input).length() < 1e-14;
    if (!FiniteValues::isPlacement(input) || !(zero || FiniteValues::isPose(input))) {
        FiniteValues::reject(cluster, "inputMatrix");
        return kSuccess;
    }
    const Math::Vector3<double> s = Math::scaleFromMatrix(input);
    auto& scale = QvRegistry.get<QvScaleComponent>(cluster);
    // Copied before the record is overwritten; it decides below whether the scale changed and
    // whether the old one was uniform.
    const Math::Vector3<double> old = scale.value;
    bool changed = false;
    // With all three axes near zero the previous scale stays and nothing counts as changed, so an
    // input collapsed to zero neither cuts the mesh again nor shrinks the pieces.
    if (!(std::abs(s[0]) < 1e-14 && std::abs(s[1]) < 1e-14 && std::abs(s[2]) < 1e-14)) {
        changed = std::abs(old[0] - s[0]) > 1e-6 || std::abs(old[1] - s[1]) > 1e-6 || std::abs(old[2] - s[2]) > 1e-6;
        scale.value = s;
        scale.derive();
    }
    auto& restRecord = QvRegistry.get<QvRestComponent>(cluster);
    Math::Matrix4<double> rest = Math::descaleMatrix(input);
    // An axis of zero length has no direction: the cluster keeps its rotation and follows the translation alone,
    // so that no piece matrix, and no body placed from one, becomes not-a-number.
    if (!isFinite(rest)) {
        const Math::Vector3<double> translation = input[3].xyz();
        rest = restRecord.matrix;
        if (isFinite(translation))
            rest[3] = {translation, 1.0};
    }
    restRecord.matrix = rest;
    // Unlike the rest matrix, the kinematic matrix is patched, so handlers of its update signal
    // run.
    QvRegistry.patch<QvKinematicComponent>(cluster, [&rest](QvKinematicComponent& k) { k.matrix = rest; });
    auto& pieces = QvRegistry.get<QvClusterPieces>(cluster);
    if (changed) {
        // Pieces cut at one uniform scale can follow another by a single factor. It is measured
        // from the scale of the cut, not from the previous one, so factors don't pile up: cut at
        // 2, a scale of 3 gives 1.5 and a later 4 gives 2. A non-uniform scale, or a cluster
        // without pieces, needs a new cut.
        if (pieces.count > 0 && uniformPositive(old) && uniformPositive(s) && uniformPositive(pieces.meshScale)) {
            const double f = s[0] / pieces.meshScale[0];
            pieces.scaleFactor = {f, f, f};
            QvRegistry.get<QvMeshChangedComponent>(cluster).value = true;
        } else {
            cluster::computeMeshState(cluster, host);
        }
    }
    // Looked up again because a new cut pulls host values and refills the record.
    auto& rebuilt = QvRegistry.get<QvClusterPieces>(cluster);
    for (std::size_t i = 0; i < rebuilt.count && i < rebuilt.restMatrices.size(); ++i) {
        // The rest matrix holds no scale, so the factor is applied to the centroid: (1, 0, 0) with
        // factor 1.5 becomes (1.5, 0, 0) before the rest matrix rotates and moves it. A piece
        // without a centroid sits at the cluster's origin.
        const Math::Vector3<double> c =
            (i < rebuilt.centroids.size() ? rebuilt.centroids[i] : Math::Vector3<double>{}) * rebuilt.scaleFactor;
        Math::Matrix4<double> m = rest;
        m[3] = {(rest * Math::Vector4<double>{c, 1.0}).xyz(), 1.0};
        // Rest and current matrix get the same value, so evaluating the transform puts a displaced
        // piece back in its place.
        rebuilt.restMatrices[i] = m;
        if (i < rebuilt.matrices.size())
            rebuilt.matrices[i] = m;
    }
    return kSuccess;
}

// A disabled cluster returns before anything is pulled, and its records stay as they were.
QvStatus startState(QvEntity cluster, Host::Interface* host) {
    if (!Common::isEnabledInUi(cluster))
        return kSuccess;
    // The transform comes before the mesh because the cut bakes in the stored scale and places the
    // pieces with the stored rest matrix.
    host->getInteger(cluster, "transformState");
    host->getInteger(cluster, "meshState");
    const int frame = host->getRelativeFrame();
    const bool selfCollide = host->getBoolean(cluster, "selfCollide");
    // Worked on as copies, here and for the glue, and stored once all host values are read. Fields
    // not read below survive.
    QvRigidComponent rigid = QvRegistry.get<QvRigidComponent>(cluster);
    rigid.kinematic = host->getBoolean(cluster, "kinematic");
    QvClusterConstraints glue = QvRegistry.get<QvClusterConstraints>(cluster);
    glue.glueStrength = FiniteValues::readFloat(cluster, "glueStrength", glue.glueStrength);
    glue.glueDistance = FiniteValues::readFloat(cluster, "glueDistance", glue.glueDistance);
    glue.breakMethod = host->getEnum(cluster, "breakMethod");
    glue.propagateBreakage = host->getBoolean(cluster, "propagateBreakage");
    glue.selfCollide = selfCollide;
    const auto hueShift = float(host->getScalar(cluster, "hueShift"));
    const QvColor color = host->getColor(cluster, "color");
    // Collision and contact settings are taken only at or before the start frame; on later frames
    // the copied record carries the earlier values on.
    if (frame <= 0) {
        rigid.collide = host->getBoolean(cluster, "collide");
        rigid.thickness = FiniteValues::readFloat(cluster, "thickness", rigid.thickness);
        rigid.contactCombineMode = host->getEnum(cluster, "contactCombineMode");
        rigid.contactAccelerationSpring = host->getBoolean(cluster, "contactAccelerationSpring");
    }
    // Without self-collision the whole cluster carries one group number, made of the entity's low
    // 20 bits plus 256: low bits of 5 give 261. The offset keeps it clear of 0, the value used
    // when pieces may collide with each other.
    rigid.collisionGroup = selfCollide ? 0 : std::int32_t(static_cast<std::uint32_t>(cluster) & 0xFFFFFu) + 256;
    QvRegistry.get<QvRigidComponent>(cluster) = rigid;
    QvRegistry.get<QvClusterConstraints>(cluster) = std::move(glue);
    // Written after the pulls, since a new cut would have reset it.
    QvRegistry.get<QvClusterPieces>(cluster).hueShift = hueShift;
    QvRegistry.patch<QvColorComponent>(cluster, [&color](QvColorComponent& c) { c = QvColorComponent{color}; });
    // Contact points gathered before this start are dropped.
    QvRegistry.get<QvContactPointList>(cluster).clear();
    if (frame <= 0)
        cluster::scaleMaterialValues(cluster, host);
    return kSuccess;
}

} // namespace

// The changed flags start raised, so a new cluster counts as changed before any property event
// arrives.
QvEntity QvCluster::create(const std::string& name) const {
    const QvEntity cluster = QvKindArchetype<kCluster>::create(name);
    QvRegistry.emplace<QvParentComponent>(cluster, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(cluster);
    QvRegistry.emplace<QvScaleComponent>(cluster);
    QvRegistry.emplace<QvSceneComponent>(cluster, QvNull);
    QvRegistry.emplace<QvGroupComponent>(cluster, QvNull);
    QvRegistry.emplace<QvRestComponent>(cluster);
    QvRegistry.emplace<QvOriginComponent>(cluster);
    QvRegistry.emplace<QvInputMeshComponent>(cluster);
    QvRegistry.emplace<QvKinematicComponent>(cluster);
    QvRegistry.emplace<QvRigidComponent>(cluster);
    QvRegistry.emplace<QvClusterPieces>(cluster);
    QvRegistry.emplace<QvClusterConstraints>(cluster);
    QvRegistry.emplace<QvContactPointList>(cluster);
    QvRegistry.emplace<QvColorComponent>(cluster);
    QvRegistry.emplace<QvDrawableComponent>(cluster);
    QvRegistry.emplace<QvRenderDrawableComponent>(cluster);
    QvRegistry.emplace<QvDrawableChangedComponent>(cluster, true);
    QvRegistry.emplace<QvScaleChangedComponent>(cluster, true);
    QvRegistry.emplace<QvMeshChangedComponent>(cluster, true, true);
    QvRegistry.emplace<QvSelectableComponent>(cluster, true);
    return cluster;
}

void QvCluster::onPropertyChanged(QvPropertyChangedEvent event) const {
    static const std::set<std::string> kRebuild{"inputMesh",
                                                "inputGeometryMatrix",
                                                "glueStrength",
                                                "glueDistance",
                                                "breakMethod",
                                                "propagateBreakage",
                                                "selfCollide",
                                                "friction",
                                                "contactStiffness",
                                                "contactDampingRatio",
                                                "restitution",
                                                "densityCustom",
                                                "thickness",
                                                "contactCombineMode",
                                                "contactAccelerationSpring",
                                                "collide"};
    // An event may name an entity that is already gone.
    if (!QvRegistry.valid(event.entity))
        return;
    if (event.name == "enabled") {
        const auto* state = QvRegistry.try_get<ClusterState>(event.entity);
        Host::Interface* host = Host::getInterface();
        if (state == nullptr || state->world == nullptr || host == nullptr)
            return;
        const bool enabled = host->getBoolean(event.entity, "enabled");
        // Bodies are switched in place, without a rebuild. The forced call is needed because
        // Bullet's plain setActivationState doesn't leave DISABLE_SIMULATION, so a disabled body
        // could not be woken with it. Slots without a body are skipped.
        for (const std::uint32_t slot : state->actors)
            if (slot != PhysicsWorld::kNoSlot)
                state->world->slot(slot).body->forceActivationState(enabled ? ACTIVE_TAG : DISABLE_SIMULATION);
    } else if (event.name == "scene") {
        Host::Interface* host = Host::getInterface();
        if (host == nullptr)
            return;
        const QvEntity scene = host->getEntity(event.entity, "scene");
        // The scene is stored even when null; only a valid one that has the flag is told that its
        // members changed.
        QvRegistry.patch<QvSceneComponent>(event.entity, [scene](QvSceneComponent& c) { c.entity = scene; });
        if (QvRegistry.valid(scene) && QvRegistry.all_of<QvMembersChangedComponent>(scene))
            QvRegistry.patch<QvMembersChangedComponent>(scene, [](QvMembersChangedComponent& f) { f.value = true; });
    } else if (kRebuild.contains(event.name)) {
        // A plain write without an update signal, so several edits in a row simply leave the flag
        // raised.
        QvRegistry.get<QvMeshChangedComponent>(event.entity).value = true;
    }
}

QvStatus QvCluster::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr)
        return kIgnored;
    QvStatus status;
    if (property->name == "meshState")
        status = QvStatus(cluster::computeMeshState(entity, host));
    else if (property->name == "transformState")
        status = transformState(entity, host);
    else if (property->name == "startState")
        status = startState(entity, host);
    else
        return kIgnored;
    // A disabled cluster's start state did no work, so its property isn't reset as if it had been
    // evaluated.
    if (!(property->name == "startState" && !Common::isEnabledInUi(entity)))
        setValue(property);
    return status;
}

QvStatus QvCluster::preDestructor(QvEntity entity) const {
    cluster::clearComponent(entity);
    return kSuccess;
}

} // namespace Quorvel
