/*
 * Creates pin constraints and refreshes their records from host properties. Pulling the start
 * state makes the host pull the initial state and then the runtime state; the first writes the
 * joint record and the second takes the parent from it, so the order matters. Both steps gather
 * host values into locals and write the live records afterwards. Whether the drive works in world
 * space follows from whether a valid parent was found.
 */
#include "archetypes/pin_constraint/pin_constraint_archetype.h"
#include "archetypes/finite_values.h"

#include "archetypes/archetype_common.h"
#include "archetypes/field_reads.h"
#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "records/constraint_fields.h"
#include "records/constraint_settings.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <algorithm>

namespace Quorvel {

namespace {

using Fields::ConstraintRows::kPin;
using Math::Matrix4d;

// The limit drawing's two colours: a dark and a light amber.
constexpr float kLimitColours[8] = {0.493f, 0.359f, 0.093f, 1.0f, 0.919f, 0.685f, 0.218f, 1.0f};

// Does nothing when the cast gives no integer property, so callers need not check the type first.
void setIntegerState(QvProperty* property, std::int16_t value) {
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(value);
}

} // namespace

QvEntity QvPinConstraint::create(const std::string& name) const {
    const QvEntity pin = QvKindArchetype<kPinConstraint>::create(name);
    QvRegistry.emplace<QvExportComponent>(pin, true);
    QvRegistry.emplace<QvExportMessageComponent>(pin);
    QvRegistry.emplace<QvOrderComponent>(pin, 0u);
    QvRegistry.emplace<QvJointComponent>(pin);
    QvRegistry.emplace<QvDriveComponent>(pin);
    QvRegistry.emplace<QvSceneComponent>(pin, QvNull);
    QvRegistry.emplace<QvPinJointComponent>(pin);
    QvRegistry.emplace<QvPinJointUIComponent>(pin);
    QvRegistry.emplace<QvRenderDrawableComponent>(pin);
    QvRegistry.emplace<QvDrawableComponent>(pin);
    QvRegistry.emplace<QvDrawableChangedComponent>(pin, false);
    QvRegistry.emplace<QvDriveDrawableComponent>(pin);
    QvRegistry.emplace<QvLimitUIComponent>(pin);
    QvRegistry.emplace<QvSelectableComponent>(pin, true);
    QvRegistry.emplace<QvJointAnimation>(pin, 0.5f);

    QvRegistry.get<QvDriveComponent>(pin).worldspace = true;
    auto& colours = QvRegistry.get<QvLimitUIComponent>(pin);
    // The record has eight separate fields and no array, so this table of pointers fixes which
    // value goes where: reserved0 to reserved3 take the dark amber, and reserved4, the first of
    // the light amber, takes 0.919.
    float* fields[8] = {&colours.reserved0, &colours.reserved1, &colours.reserved2, &colours.reserved3,
                        &colours.reserved4, &colours.reserved5, &colours.reserved6, &colours.reserved7};
    for (int i = 0; i < 8; ++i)
        *fields[i] = kLimitColours[i];
    return pin;
}

QvStatus QvPinConstraint::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr)
        return kIgnored;
    if (property->name == "startState") {
        if (!Common::isEnabledInUi(entity))
            return kSuccess;
        // The returned integers are dropped: the reads are made so that both properties are
        // computed. "initialState" comes first because computeRuntimeState uses the parent that
        // computeInitialState stores in the joint record.
        host->getInteger(entity, "initialState");
        host->getInteger(entity, "runtimeState");
        setIntegerState(property, 0);
        return kSuccess;
    }
    if (property->name == "initialState") {
        const std::int16_t status = computeInitialState(entity);
        setIntegerState(property, status);
        return static_cast<QvStatus>(status);
    }
    if (property->name == "runtimeState") {
        const std::int16_t status = computeRuntimeState(entity);
        setIntegerState(property, status);
        return static_cast<QvStatus>(status);
    }
    return kIgnored;
}

std::int16_t QvPinConstraint::computeInitialState(QvEntity entity) {
    Host::Interface* host = Host::getInterface();
    // Every value is read before a live record is written: a read may pull other entities, which can add
    // components and move the storages.
    // Copied: the frames are kept across reads that may move the storage.
    const QvJointComponent current = QvRegistry.get<QvJointComponent>(entity);
    const Matrix4d parentFrame =
        Math::descaleMatrix(FiniteValues::readPose(entity, "parentFrame", current.parentFrame));
    const Matrix4d childFrame = Math::descaleMatrix(FiniteValues::readPose(entity, "childFrame", current.childFrame));
    // The pivot is applied on the right of the child frame below, so it turns with that frame:
    // with a frame rotated 90 degrees about z, a pivot of (1, 0, 0) shifts the frame's origin by
    // (0, 1, 0).
    const Math::Vector3<double> pivot = FiniteValues::readLinear3(entity, "rotatePivot", {});
    const QvEntity child = Common::getInputConnection(entity, "childMarker");
    const QvEntity parent = Common::getInputConnection(entity, "parentMarker");
    const bool disableCollision = host->getBoolean(entity, "disableCollision");
    // A working copy, so that the host reads fill a local. The copyFields call below moves just
    // the kInitial rows to the live record and leaves its other fields alone.
    QvPinJointUIComponent read = QvRegistry.get<QvPinJointUIComponent>(entity);
    FieldReads::readFields<kPin, Fields::PinRead::kInitial>(*host, entity, read);

    const bool hasParent = Scene::valid(parent);
    auto& joint = QvRegistry.get<QvJointComponent>(entity);
    joint.parentFrame = parentFrame;
    // The pivot lies in the child frame's own axes.
    joint.childFrame = childFrame * Matrix4d::translation(pivot);
    joint.child = child;
    joint.parent = parent;
    joint.disableCollision = disableCollision;
    if (hasParent)
        if (const auto* scale = QvRegistry.try_get<QvScaleComponent>(parent))
            joint.childFrame = joint.childFrame * scale->matrix;
    // Rewritten at each computation, so connecting a parent takes the drive out of world space and
    // losing the parent puts it back.
    QvRegistry.get<QvDriveComponent>(entity).worldspace = !hasParent;
    FieldReads::copyFields<kPin, Fields::PinRead::kInitial>(read, QvRegistry.get<QvPinJointUIComponent>(entity));
    return 0;
}

std::int16_t QvPinConstraint::computeRuntimeState(QvEntity entity) {
    if (!Common::isEnabledInUi(entity))
        return 0;
    Host::Interface* host = Host::getInterface();
    QvPinJointUIComponent read = QvRegistry.get<QvPinJointUIComponent>(entity);
    FieldReads::readFields<kPin, Fields::PinRead::kRuntime>(*host, entity, read);
    Matrix4d target = Math::descaleMatrix(
        FiniteValues::readPose(entity, "targetMatrix", QvRegistry.get<QvDriveComponent>(entity).target));
    const bool acceleration = host->getEnum(entity, "springType") != 0;
    const double influence =
        FiniteValues::readFloat(entity, "influence", QvRegistry.get<QvJointAnimation>(entity).influence);

    auto& pin = QvRegistry.get<QvPinJointUIComponent>(entity);
    FieldReads::copyFields<kPin, Fields::PinRead::kRuntime>(read, pin);
    // Taken from the joint record and not from the host, so this is the parent the last
    // computeInitialState stored.
    const QvEntity parent = QvRegistry.get<QvJointComponent>(entity).parent;
    // Only the target's translation is scaled, through the 3x3 part of the parent's scale matrix;
    // its rotation stays. With a uniform scale of 2, a target at (1, 3, 0) moves to (2, 6, 0). A
    // parent without a scale record leaves the target unchanged.
    if (pin.useScale && Scene::valid(parent))
        if (const auto* scale = QvRegistry.try_get<QvScaleComponent>(parent))
            target[3] = {scale->matrix.rotationScaling() * target.translation(), 1.0};
    auto& drive = QvRegistry.get<QvDriveComponent>(entity);
    drive.target = target;
    drive.acceleration = acceleration;
    // Clamped before it is narrowed to float: 1.7 is stored as 1 and -0.2 as 0.
    QvRegistry.get<QvJointAnimation>(entity).influence = float(std::clamp(influence, 0.0, 1.0));
    return 0;
}

} // namespace Quorvel
