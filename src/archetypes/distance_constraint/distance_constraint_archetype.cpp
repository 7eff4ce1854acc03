/*
 * Turns a distance constraint's host properties into the records that describe its range, its two
 * markers and its attachment frames. A pull of "startState" enters through compute, which picks
 * computeStartState or computeCurrentState; the start path stores its own settings and then runs
 * the current path too, so a start frame refreshes everything. Both paths finish their host reads
 * before they fetch the records they write, because a read may move component storage. Within the
 * current path the order matters: lengths are limited and scaled first, then the markers are
 * resolved, and only then can the child's and parent's scales be applied.
 */
#include "archetypes/distance_constraint/distance_constraint_archetype.h"
#include "archetypes/finite_values.h"

#include "archetypes/archetype_common.h"
#include "archetypes/field_reads.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/constraint_fields.h"
#include "records/constraint_settings.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"

#include <quorvel/joint_records.h>

#include <algorithm>

namespace Quorvel {

namespace {

using Fields::ConstraintRows::kDistance;
using Math::Matrix4d;

// Method 0 takes nothing from the host's minimum and maximum; method 3 is the one whose minimum is
// held at or below its maximum.
constexpr std::int16_t kFromStart = 0;
constexpr std::int16_t kCustom = 3;

// Validity is tested first, so a null or dead handle never reaches the kind test.
bool isMarker(QvEntity entity) {
    return Scene::valid(entity) && Archetypes::isarchetype(entity, kMarker);
}

} // namespace

QvEntity QvDistanceConstraint::create(const std::string& name) const {
    const QvEntity constraint = QvKindArchetype<kDistanceConstraint>::create(name);
    QvRegistry.emplace<QvExportComponent>(constraint, true);
    QvRegistry.emplace<QvExportMessageComponent>(constraint);
    QvRegistry.emplace<QvOrderComponent>(constraint, 0u);
    QvRegistry.emplace<QvJointComponent>(constraint);
    // The template's tolerance; the stiffness is the solver's to derive each frame.
    QvDistanceJointComponent distance;
    distance.tolerance = 0.0f;
    QvRegistry.emplace<QvDistanceJointComponent>(constraint, distance);
    QvRegistry.emplace<QvDistanceJointUIComponent>(constraint);
    QvRegistry.emplace<QvSceneComponent>(constraint, QvNull);
    QvRegistry.emplace<QvRenderDrawableComponent>(constraint);
    QvRegistry.emplace<QvDrawableComponent>(constraint);
    QvRegistry.emplace<QvDrawableChangedComponent>(constraint, false);
    QvRegistry.emplace<QvSelectableComponent>(constraint, true);
    // Called last, when every record emplaced above is in place.
    BulletSystem::distanceConstraintPostConstructor(constraint);
    return constraint;
}

QvStatus QvDistanceConstraint::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // An entity first pulled at relative frame 12 is not initialised yet and takes the start path;
    // its next pull at frame 13 takes the current one. Relative frame 0 and below always take the
    // start path.
    const bool later = host->getRelativeFrame() > 0 && Scene::isInitialised(entity);
    const std::int16_t status = later ? computeCurrentState(entity) : computeStartState(entity);
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(status);
    return static_cast<QvStatus>(status);
}

QvEntity QvDistanceConstraint::endMarker(QvEntity entity, const char* property, QvEntity stored) {
    const QvEntity connected = Common::getInputConnection(entity, property);
    if (connected != QvNull)
        return connected;
    return isMarker(stored) ? stored : QvNull;
}

std::int16_t QvDistanceConstraint::computeStartState(QvEntity entity) {
    Scene::setInitialised(entity);
    if (!Common::isEnabledInUi(entity))
        return 0;
    Host::Interface* host = Host::getInterface();
    const bool exported = host->getBoolean(entity, "export");
    // The host reads fill a local copy, and copyFields later moves just the start fields into a
    // freshly fetched record, so no reference is held across a read.
    QvDistanceJointUIComponent read = QvRegistry.get<QvDistanceJointUIComponent>(entity);
    FieldReads::readFields<kDistance, Fields::DistanceRead::kStart>(*host, entity, read);
    // The identifier arrives as a signed integer; going through the unsigned type keeps its bit
    // pattern, so a handle that reads as negative comes back whole.
    const auto child = static_cast<QvEntity>(static_cast<std::uint32_t>(host->getInteger(entity, "childMarker")));
    const auto parent = static_cast<QvEntity>(static_cast<std::uint32_t>(host->getInteger(entity, "parentMarker")));
    const bool ignoreMass = host->getBoolean(entity, "ignoreMass");

    QvRegistry.patch<QvExportComponent>(entity, [&](QvExportComponent& e) { e.value = exported; });
    FieldReads::copyFields<kDistance, Fields::DistanceRead::kStart>(read,
                                                                    QvRegistry.get<QvDistanceJointUIComponent>(entity));
    auto& joint = QvRegistry.get<QvJointComponent>(entity);
    // Provisional: computeCurrentState, called below, passes both ends through endMarker, which
    // prefers a connection and drops an identifier that names no live marker.
    joint.child = child;
    joint.parent = parent;
    joint.ignoreMass = ignoreMass;
    return computeCurrentState(entity);
}

std::int16_t QvDistanceConstraint::computeCurrentState(QvEntity entity) {
    if (!Common::isEnabledInUi(entity))
        return 0;
    Host::Interface* host = Host::getInterface();
    const std::int16_t method = host->getEnum(entity, "method");
    // Lengths, their scale and the offsets are multiplied together into single-precision fields, so each stays
    // within the largest length; a value outside leaves the lengths as they were.
    bool lengthsRead = true;
    // The test is written as "within the limit" so that NaN, which fails every comparison, is
    // rejected as well. One bad value holds back all four lengths together, so a range is never
    // stored with a scale from another read; the 0 returned then is not stored.
    const auto length = [&](const char* name) {
        const double value = host->getScalar(entity, name);
        if (std::abs(value) <= FiniteValues::kLargestLength)
            return float(value);
        FiniteValues::reject(entity, name);
        lengthsRead = false;
        return 0.0f;
    };
    const auto scale = length("scale");
    const auto minimum = length("minimum");
    const auto maximum = length("maximum");
    const auto tolerance = length("tolerance");
    QvDistanceJointUIComponent read = QvRegistry.get<QvDistanceJointUIComponent>(entity);
    FieldReads::readFields<kDistance, Fields::DistanceRead::kCurrent>(*host, entity, read);
    // Copied: the offsets are kept across reads that may move the storage.
    const QvJointComponent frames = QvRegistry.get<QvJointComponent>(entity);
    Math::Vector3<double> parentOffset =
        FiniteValues::readLinear3(entity, "parentOffset", frames.parentFrame.translation());
    Math::Vector3<double> childOffset =
        FiniteValues::readLinear3(entity, "childOffset", frames.childFrame.translation());

    auto& distance = QvRegistry.get<QvDistanceJointComponent>(entity);
    distance.method = method;
    if (lengthsRead)
        distance.scale = scale;
    if (method != kFromStart && lengthsRead) {
        distance.minimum = minimum;
        distance.maximum = maximum;
        // The two are compared before scaling. Minimum 8, maximum 5 and scale 2 first become 5 and
        // 5, then 10 and 10.
        if (method == kCustom && distance.minimum > distance.maximum)
            distance.minimum = distance.maximum;
        distance.minimum *= scale;
        distance.maximum *= scale;
    }
    // Tolerance is not multiplied by the scale. A negative stored stiffness forces it to 0,
    // whatever the host gives.
    if (lengthsRead)
        distance.tolerance = distance.stiffness < 0.0f ? 0.0f : tolerance;
    // Runs for every method. A negative scale ends here too: a range of 2 to 5 with scale -1
    // becomes -2 and -5, then 0 and 0.
    distance.minimum = std::max(distance.minimum, 0.0f);
    distance.maximum = std::max(distance.maximum, 0.0f);
    auto& ui = QvRegistry.get<QvDistanceJointUIComponent>(entity);
    FieldReads::copyFields<kDistance, Fields::DistanceRead::kCurrent>(read, ui);

    auto& joint = QvRegistry.get<QvJointComponent>(entity);
    // Has to come before the scale steps below, which read the child's and parent's scale records
    // through these handles.
    joint.child = endMarker(entity, "childMarker", joint.child);
    joint.parent = endMarker(entity, "parentMarker", joint.parent);
    if (ui.useScaleForDistance && Scene::valid(joint.child))
        if (const auto* childScale = QvRegistry.try_get<QvScaleComponent>(joint.child)) {
            // Only the first axis of the child's scale counts: with a child scaled 2, 3, 4, a
            // range of 1 to 5 becomes 2 to 10.
            distance.minimum *= float(childScale->value[0]);
            distance.maximum *= float(childScale->value[0]);
        }
    // Each offset is taken through the rotation and scaling part of its marker's scale matrix, so
    // a translation in that matrix does not shift the attachment point. An end without a live
    // marker has no scale record to fetch, and its offset stays as read.
    if (ui.useScale) {
        if (isMarker(joint.child))
            childOffset = QvRegistry.get<QvScaleComponent>(joint.child).matrix.rotationScaling() * childOffset;
        if (isMarker(joint.parent))
            parentOffset = QvRegistry.get<QvScaleComponent>(joint.parent).matrix.rotationScaling() * parentOffset;
    }
    // The frames are rebuilt as pure translations, so nothing of an earlier frame's rotation
    // survives.
    joint.parentFrame = Matrix4d::translation(parentOffset);
    joint.childFrame = Matrix4d::translation(childOffset);
    return 0;
}

} // namespace Quorvel
