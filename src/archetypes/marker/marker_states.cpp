// The marker's initial, runtime, transform and limit states: each reads the marker's properties through the host
// and copies them, converted and clamped, into the marker's components. A double stored into a single-precision
// field is rounded to float; a 16-bit enumerator stored into a 32-bit field is sign-extended. Plain writes notify
// nobody; replaced records and raised flags call their update listeners at once.
#include "archetypes/marker/marker_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/components/change_flags.h"
#include "archetypes/components/drawable.h"
#include "archetypes/components/joint.h"
#include "archetypes/components/marker_enumerations.h"
#include "archetypes/components/marker_settings.h"
#include "archetypes/components/membership_components.h"
#include "archetypes/components/mesh_input.h"
#include "archetypes/components/selectable.h"
#include "archetypes/components/transform_records.h"
#include "archetypes/marker/marker_clamps.h"
#include "foundation/math/decompose.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/globals.h"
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

Host::Interface& host() {
    return QvMarker::requireHost(Host::getInterface());
}

float toFloat(double value) {
    return static_cast<float>(value);
}

// Read as the host gives it, stored as a float, then never below zero.
float nonNegative(double value) {
    return std::max(toFloat(value), 0.0f);
}

// The solver's iteration counts fit in a byte; compared unsigned, so a negative count becomes the largest.
std::uint32_t iterations(std::int32_t value) {
    return std::min(static_cast<std::uint32_t>(value), 255u);
}

Math::Vector3<float> toFloats(const Vector3d& value) {
    return {toFloat(value.x()), toFloat(value.y()), toFloat(value.z())};
}

void readRigid(QvEntity marker, Host::Interface& reads) {
    update<QvRigidComponent>(marker, [&](QvRigidComponent& rigid) {
        rigid.collide = reads.getBoolean(marker, "collide");
        rigid.densityType = static_cast<std::int16_t>(QvDensityType::kCustom);
        rigid.densityCustom = toFloat(reads.getScalar(marker, "densityCustom"));
        rigid.friction = toFloat(reads.getScalar(marker, "friction"));
        rigid.frictionCombineMode = reads.getEnum(marker, "frictionCombineMode");
        rigid.restitution = toFloat(reads.getScalar(marker, "restitution"));
        rigid.thickness = nonNegative(reads.getScalar(marker, "thickness"));
        rigid.ignoreGravity = reads.getBoolean(marker, "ignoreGravity");
        rigid.ignoreFields = reads.getBoolean(marker, "ignoreFields");
        rigid.fluidShape = reads.getEnum(marker, "fluidShape");
        rigid.fluidBluntDrag = nonNegative(reads.getScalar(marker, "fluidBluntDrag"));
        rigid.fluidSlenderDrag = nonNegative(reads.getScalar(marker, "fluidSlenderDrag"));
        rigid.fluidAngularDrag = nonNegative(reads.getScalar(marker, "fluidAngularDrag"));
        rigid.fluidKuttaLift = nonNegative(reads.getScalar(marker, "fluidKuttaLift"));
        rigid.fluidMagnusLift = nonNegative(reads.getScalar(marker, "fluidMagnusLift"));
        rigid.fluidStallLift = nonNegative(reads.getScalar(marker, "fluidStallLift"));
        rigid.sleepThreshold = toFloat(reads.getScalar(marker, "sleepThreshold"));
        rigid.wakeCounter = reads.getInteger(marker, "wakeCounter");
        rigid.positionIterations = iterations(reads.getInteger(marker, "positionIterations"));
        rigid.velocityIterations = iterations(reads.getInteger(marker, "velocityIterations"));
        rigid.maxContactImpulse = toFloat(reads.getScalar(marker, "maxContactImpulse"));
        rigid.maxDepenetrationVelocity = toFloat(reads.getScalar(marker, "maxDepenetrationVelocity"));
        rigid.useSceneScaleForThickness = reads.getBoolean(marker, "useSceneScaleForThickness");
        rigid.contactCombineMode = reads.getEnum(marker, "contactCombineMode");
        rigid.contactAccelerationSpring = reads.getBoolean(marker, "contactAccelerationSpring");
    });
}

void readSettings(QvEntity marker, Host::Interface& reads) {
    update<QvMarkerUIComponent>(marker, [&](QvMarkerUIComponent& settings) {
        settings.limitStiffness = toFloat(reads.getScalar(marker, "limitStiffness"));
        settings.limitDampingRatio = toFloat(reads.getScalar(marker, "limitDampingRatio"));
        settings.linearMotion = reads.getEnum(marker, "linearMotion");
        settings.useLinearAngularStiffness = reads.getBoolean(marker, "useLinearAngularStiffness");
        settings.useStrength = reads.getBoolean(marker, "useStrength");
        settings.collisionGroup = reads.getInteger(marker, "collisionGroup");
        settings.drawLimit = reads.getBoolean(marker, "drawLimit");
        settings.drawDrive = reads.getBoolean(marker, "drawDrive");
        settings.drawScale = reads.getScalar(marker, "drawScale");
        settings.mass = std::max(toFloat(reads.getScalar(marker, "mass")), MarkerClamps::kMinimumMass);
        settings.asleep = reads.getBoolean(marker, "asleep");
        settings.centerOfMass = reads.getScalar3(marker, "centerOfMass");
        settings.angularMass = reads.getScalar3(marker, "angularMass");
        settings.recordTranslation = reads.getBoolean(marker, "recordTranslation");
        settings.recordRotation = reads.getBoolean(marker, "recordRotation");
        settings.useRootStiffness = reads.getBoolean(marker, "useRootStiffness");
        settings.shapeRadiusEndFromChild = reads.getBoolean(marker, "shapeRadiusEndFromChild");
        settings.inputGeometryMatrix = reads.getMatrix(marker, "inputGeometryMatrix");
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
    update<QvMarkerUIComponent>(marker, [&](QvMarkerUIComponent& settings) {
        settings.inputType = reads.getEnum(marker, "inputType");
        if (withLinearMotion)
            settings.linearMotion = reads.getEnum(marker, "linearMotion");
        settings.airDensity = toFloat(reads.getScalar(marker, "airDensity"));
        settings.linearStiffness = toFloat(reads.getScalar(marker, "linearStiffness"));
        settings.linearDampingRatio = toFloat(reads.getScalar(marker, "linearDampingRatio"));
        settings.angularStiffness = toFloat(reads.getScalar(marker, "angularStiffness"));
        settings.angularDampingRatio = toFloat(reads.getScalar(marker, "angularDampingRatio"));
        settings.linearDamping = toFloat(reads.getScalar(marker, "linearDamping"));
        settings.angularDamping = toFloat(reads.getScalar(marker, "angularDamping"));
    });
}

void deriveDampings(QvEntity marker) {
    const auto& settings = QvRegistry.get<QvMarkerUIComponent>(marker);
    auto& rigid = QvRegistry.get<QvRigidComponent>(marker);
    rigid.linearDamping = toFloat(static_cast<double>(settings.airDensity) * settings.linearDamping);
    rigid.angularDamping = toFloat(static_cast<double>(settings.airDensity) * settings.angularDamping);
}

void readInfluence(QvEntity marker, Host::Interface& reads) {
    const float influence = std::clamp(toFloat(reads.getScalar(marker, "influence")), 0.0f, 1.0f);
    QvRegistry.get<QvJointAnimation>(marker).influence = influence;
}

void readDrive(QvEntity marker, Host::Interface& reads) {
    update<QvDriveComponent>(marker, [&](QvDriveComponent& drive) {
        drive.slerp = reads.getEnum(marker, "driveInterpolation") != 0;
        drive.acceleration = reads.getEnum(marker, "driveSpringType") != 0;
        drive.angularAmountTwist = toFloat(reads.getScalar(marker, "driveAngularAmountTwist"));
        drive.angularAmountSwing = toFloat(reads.getScalar(marker, "driveAngularAmountSwing"));
        drive.useTwistSwing = reads.getBoolean(marker, "useTwistSwing");
        drive.linearAmount = toFloats(reads.getScalar3(marker, "driveLinearAmount"));
    });
}

} // namespace

QvStatus QvMarker::computeInitialState(QvEntity entity) const {
    Host::Interface& reads = host();
    Common::raise<QvExportComponent>(entity, reads.getBoolean(entity, "export"));

    const Vector3d scale = QvRegistry.get<QvScaleComponent>(entity).value;
    const Vector3d rotatePivot = reads.getLinear3(entity, "rotatePivot") * scale;
    const Vector3d rotatePivotTranslate = reads.getLinear3(entity, "rotatePivotTranslate") * scale;
    QvRegistry.replace<QvPivotComponent>(entity, QvPivotComponent{rotatePivot, rotatePivotTranslate});
    QvRegistry.replace<QvOriginComponent>(entity, QvOriginComponent{reads.getMatrix(entity, "originMatrix")});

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
    const float contactStiffness = toFloat(reads.getScalar(entity, "contactStiffness"));
    const float contactDampingRatio = toFloat(reads.getScalar(entity, "contactDampingRatio"));
    auto& rigid = QvRegistry.get<QvRigidComponent>(entity);
    rigid.contactStiffness = contactStiffness;
    rigid.contactDampingRatio = contactDampingRatio;
    readInfluence(entity, reads);
    readDrive(entity, reads);
    return kSuccess;
}

QvStatus QvMarker::computeTransformState(QvEntity entity) const {
    const Matrix4d input = host().getMatrix(entity, "inputMatrix");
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
    const Matrix4d parentFrame = Math::descaleMatrix(reads.getMatrix(entity, "parentFrame"));
    const Matrix4d childFrame = Math::descaleMatrix(reads.getMatrix(entity, "childFrame"));
    auto& settings = QvRegistry.get<QvMarkerUIComponent>(entity);
    settings.parentFrame = parentFrame;
    settings.childFrame = childFrame;

    QvEntity child = entity;
    QvLimitComponent limit = QvRegistry.get<QvLimitComponent>(entity);
    limit.enabled = false;
    if (Scene::valid(parent)) {
        limit.autoOrient = reads.getBoolean(entity, "limitAutoOrient");
        const QvEulerRotation range = reads.getAngular3(entity, "limitRange");
        limit.twist = toFloat(range.x());
        limit.swing1 = toFloat(range.y());
        limit.swing2 = toFloat(range.z());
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
