// The marker's initial, runtime, transform and limit states: each reads the marker's properties through the host
// and copies them, converted and clamped, into the marker's components. A double stored into a single-precision
// field is rounded to float; a 16-bit enumerator stored into a 32-bit field is sign-extended. Plain writes notify
// nobody; replaced records and raised flags call their update listeners at once. A value that is not finite, too
// large for what is computed from it, or a matrix that is no pose keeps what the field held, with one warning per
// marker and property: one bad marker would otherwise poison its joint and contact partners.
#include "archetypes/marker/marker_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/field_reads.h"
#include "archetypes/finite_values.h"
#include "foundation/math/decompose.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/globals.h"
#include "records/body_fields.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/marker_clamps.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/marker_settings_fields.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Math::Vector3d;

// A host read may pull the evaluation of other entities, whose computations may add components and so move a
// storage's records: each record is filled as a copy and written back whole, never through a reference held
// across reads.
template <class Record, class Fill> void update(QvEntity marker, Fill&& fill) {
    Record record = QvRegistry.get<Record>(marker);
    fill(record);
    QvRegistry.get<Record>(marker) = std::move(record);
}

// Beyond this a length has no room left in single precision for what is computed from it.
constexpr double kLargest = 1.0e12;

Host::Interface& host() {
    return QvMarker::requireHost(Host::getInterface());
}

float toFloat(double value) {
    return static_cast<float>(value);
}

// A Scalar for a single-precision field: what is not finite, or beyond a float, keeps the field's value.
float real(Host::Interface& reads, QvEntity marker, const char* name, float kept) {
    return FiniteValues::toFloat(marker, name, reads.getScalar(marker, name), kept);
}

// Three values that go to single precision on the way to the bodies.
Vector3d triple(QvEntity marker, const char* name, const Vector3d& value, const Vector3d& kept) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::abs(value[axis]) <= kLargest)) {
            FiniteValues::reject(marker, name);
            return kept;
        }
    return value;
}

void readRigid(QvEntity marker, Host::Interface& reads) {
    update<QvRigidComponent>(marker, [&](QvRigidComponent& rigid) {
        FieldReads::readFields<Fields::BodyRows::kRigid, Fields::BodySequence::kInitial>(reads, marker, rigid);
    });
}

void readSettings(QvEntity marker, Host::Interface& reads) {
    update<QvMarkerUIComponent>(marker, [&](QvMarkerUIComponent& settings) {
        FieldReads::readFields<Fields::MarkerSettingsRows::kMarker, Fields::MarkerRead::kSettings>(reads, marker,
                                                                                                   settings);
    });
}

void clampSettings(QvMarkerUIComponent& settings) {
    settings.mass = std::max(settings.mass, MarkerClamps::kMinimumMass);
    for (int axis = 0; axis < 3; ++axis)
        settings.angularMass[axis] = std::max(settings.angularMass[axis], MarkerClamps::kMinimumAngularMass);
    settings.collisionGroup = std::clamp(settings.collisionGroup, -1, 255);
}

// The behaviour and drive settings a running simulation follows. The initial state reads them too, but takes the
// linear motion with its other settings.
void readMotion(QvEntity marker, Host::Interface& reads, bool withLinearMotion) {
    using Fields::MarkerSettingsRows::kMarker;
    update<QvMarkerUIComponent>(marker, [&](QvMarkerUIComponent& settings) {
        if (withLinearMotion)
            FieldReads::readFields<kMarker, Fields::MarkerRead::kRuntime>(reads, marker, settings);
        else
            FieldReads::readFields<kMarker, Fields::MarkerRead::kMotion>(reads, marker, settings);
    });
}

void deriveDampings(QvEntity marker) {
    const auto& settings = QvRegistry.get<QvMarkerUIComponent>(marker);
    auto& rigid = QvRegistry.get<QvRigidComponent>(marker);
    // Two large settings make a product a float cannot hold.
    rigid.linearDamping =
        FiniteValues::toFloat(marker, "linearDamping",
                              static_cast<double>(settings.airDensity) * settings.linearDamping, rigid.linearDamping);
    rigid.angularDamping =
        FiniteValues::toFloat(marker, "angularDamping",
                              static_cast<double>(settings.airDensity) * settings.angularDamping, rigid.angularDamping);
}

void readInfluence(QvEntity marker, Host::Interface& reads) {
    const float kept = QvRegistry.get<QvJointAnimation>(marker).influence;
    const float influence = std::clamp(real(reads, marker, "influence", kept), 0.0f, 1.0f);
    QvRegistry.get<QvJointAnimation>(marker).influence = influence;
}

void readDrive(QvEntity marker, Host::Interface& reads) {
    update<QvDriveComponent>(marker, [&](QvDriveComponent& drive) {
        FieldReads::readFields<Fields::BodyRows::kDrive, Fields::BodySequence::kMarkerDrive>(reads, marker, drive);
    });
}

// A joint frame: a pose whose translation stays within the scene.
Matrix4d frame(QvEntity marker, const char* name, Host::Interface& reads, const Matrix4d& kept) {
    const Matrix4d value = reads.getMatrix(marker, name);
    if (FiniteValues::isPose(value) && value.translation().length() <= kLargest)
        return value;
    FiniteValues::reject(marker, name);
    return kept;
}

} // namespace

QvStatus QvMarker::computeInitialState(QvEntity entity) const {
    Host::Interface& reads = host();
    Common::raise<QvExportComponent>(entity, reads.getBoolean(entity, "export"));

    const Vector3d scale = QvRegistry.get<QvScaleComponent>(entity).value;
    const QvPivotComponent pivot = QvRegistry.get<QvPivotComponent>(entity);
    const Vector3d rotatePivot =
        triple(entity, "rotatePivot", reads.getLinear3(entity, "rotatePivot") * scale, pivot.rotatePivot);
    const Vector3d rotatePivotTranslate =
        triple(entity, "rotatePivotTranslate", reads.getLinear3(entity, "rotatePivotTranslate") * scale,
               pivot.rotatePivotTranslate);
    QvRegistry.replace<QvPivotComponent>(entity, QvPivotComponent{rotatePivot, rotatePivotTranslate});
    const Matrix4d origin = FiniteValues::pose(entity, "originMatrix", reads.getMatrix(entity, "originMatrix"),
                                               QvRegistry.get<QvOriginComponent>(entity).matrix);
    QvRegistry.replace<QvOriginComponent>(entity, QvOriginComponent{origin});

    readRigid(entity, reads);
    readSettings(entity, reads);

    QvColorComponent color;
    color.value = reads.getColor(entity, "color");
    QvRegistry.replace<QvColorComponent>(entity, color);

    const std::int32_t fieldSeed = reads.getInteger(entity, "fieldSeed");
    const std::int16_t fieldCentroids = reads.getEnum(entity, "fieldCentroids");
    auto& field = QvRegistry.get<QvFieldComponent>(entity);
    field.fieldSeed = fieldSeed;
    field.fieldCentroids = fieldCentroids;

    const std::int16_t displayType = reads.getEnum(entity, "displayType");
    auto& settings = QvRegistry.get<QvMarkerUIComponent>(entity);
    auto& drawable = QvRegistry.get<QvDrawableComponent>(entity);
    drawable.displayType = displayType;
    drawable.scale = settings.drawScale * (scale.x() + scale.y() + scale.z()) / 3.0;
    QvRegistry.get<QvLimitDrawableComponent>(entity).drawLimit = settings.drawLimit;
    QvRegistry.get<QvDriveDrawableComponent>(entity).drawDrive = settings.drawDrive;
    clampSettings(settings);

    readMotion(entity, reads, false);
    deriveDampings(entity);
    readInfluence(entity, reads);
    readDrive(entity, reads);

    QvRegistry.get<QvContactPointList>(entity).clear();
    return kSuccess;
}

QvStatus QvMarker::computeRuntimeState(QvEntity entity) const {
    Host::Interface& reads = host();
    readMotion(entity, reads, true);
    deriveDampings(entity);
    using Fields::BodyRows::kRigid;
    QvRigidComponent contacts = QvRegistry.get<QvRigidComponent>(entity);
    FieldReads::readFields<kRigid, Fields::BodySequence::kRuntime>(reads, entity, contacts);
    FieldReads::copyFields<kRigid, Fields::BodySequence::kRuntime>(contacts, QvRegistry.get<QvRigidComponent>(entity));
    readInfluence(entity, reads);
    readDrive(entity, reads);
    return kSuccess;
}

QvStatus QvMarker::computeTransformState(QvEntity entity) const {
    const Matrix4d input = host().getMatrix(entity, "inputMatrix");
    // A matrix that is no pose, or one far beyond any scene, leaves the body where it last was.
    if (!FiniteValues::isPose(input) || !(input.translation().length() <= kLargest)) {
        FiniteValues::reject(entity, "inputMatrix");
        return kSuccess;
    }
    const Vector3d scale = Math::scaleFromMatrix(input);
    const Matrix4d pose = Math::descaleMatrix(input);
    QvRegistry.replace<QvKinematicComponent>(entity, QvKinematicComponent{pose});
    QvRegistry.get<QvDriveComponent>(entity).target = pose;

    // Changes below 1 % are rounding in the host's matrices, and a (near) zero scale has no shape to follow.
    const Vector3d current = QvRegistry.get<QvScaleComponent>(entity).value;
    bool moved = false;
    for (int axis = 0; axis < 3; ++axis)
        moved = moved || std::abs(scale[axis] - current[axis]) > 0.01 * std::abs(current[axis]);
    if (moved && !Math::isZero(scale, 0.000001)) {
        QvRegistry.replace<QvScaleComponent>(entity, QvScaleComponent{scale, Vector3d{1.0, 1.0, 1.0}, Matrix4d{}});
        computeMeshState(entity);
    }
    return kSuccess;
}

QvStatus QvMarker::computeLimitState(QvEntity entity) const {
    Host::Interface& reads = host();
    const bool ignoreMass = reads.getBoolean(entity, "ignoreMass");
    const QvEntity parent = Scene::getParent(entity);
    // Copied: the frames are kept across reads that may move the storage.
    const Matrix4d keptParentFrame = QvRegistry.get<QvMarkerUIComponent>(entity).parentFrame;
    const Matrix4d keptChildFrame = QvRegistry.get<QvMarkerUIComponent>(entity).childFrame;
    const Matrix4d parentFrame = Math::descaleMatrix(frame(entity, "parentFrame", reads, keptParentFrame));
    const Matrix4d childFrame = Math::descaleMatrix(frame(entity, "childFrame", reads, keptChildFrame));
    auto& settings = QvRegistry.get<QvMarkerUIComponent>(entity);
    settings.parentFrame = parentFrame;
    settings.childFrame = childFrame;

    QvEntity child = entity;
    QvLimitComponent limit = QvRegistry.get<QvLimitComponent>(entity);
    limit.enabled = false;
    if (Scene::valid(parent)) {
        limit.autoOrient = reads.getBoolean(entity, "limitAutoOrient");
        const QvEulerRotation range = reads.getAngular3(entity, "limitRange");
        const Vector3d angles =
            triple(entity, "limitRange", {range.x(), range.y(), range.z()}, {limit.twist, limit.swing1, limit.swing2});
        limit.twist = toFloat(angles.x());
        limit.swing1 = toFloat(angles.y());
        limit.swing2 = toFloat(angles.z());
        limit.enabled = true;
    } else if (!reads.getBoolean(entity, "useRootStiffness")) {
        // A root marker has no joint, unless root stiffness keeps it driven towards the world.
        child = QvNull;
    }
    QvRegistry.get<QvLimitComponent>(entity) = limit;
    auto& joint = QvRegistry.get<QvJointComponent>(entity);
    joint.ignoreMass = ignoreMass;
    joint.parent = parent;
    joint.child = child;

    Common::raise<QvJointChangedComponent>(entity);
    Common::raise<QvDrawableChangedComponent>(entity);
    const QvEntity solver = QvRegistry.get<QvSceneComponent>(entity).entity;
    if (Scene::valid(solver) && QvRegistry.all_of<QvJointChangedComponent>(solver))
        Common::raise<QvJointChangedComponent>(solver);
    return kIgnored;
}

} // namespace Quorvel
