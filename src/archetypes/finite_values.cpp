/*
 * Filters numbers, vectors and matrices on their way from the host into a record: a value that
 * passes its check is returned, otherwise reject is called and the caller's kept value comes back.
 * The read functions fetch from the installed host, which must therefore exist, and hand the
 * result to the same checks. The pairs already warned about sit in the context of QvGlobals, so
 * all callers share one list, and they stay there until the entity's name component is destroyed.
 */
#include "archetypes/finite_values.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/components/name.h"
#include "scene/host/host.h"
#include "scene/names.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace Quorvel::FiniteValues {

namespace {

// The entity and property pairs already reported. Entities are versioned handles, so a reused index is a new pair.
struct Reported {
    std::set<std::pair<QvEntity, std::string>, std::less<>> pairs;
};

// A destroyed entity's handle may come back with a new version only after many reuses, and a cleared registry
// starts its versions again: its pairs go with it.
void forget(Ecs::Registry&, QvEntity entity) {
    // Looks the record up instead of calling reported(), which would create one and connect this
    // listener in the middle of a destruction; without a record there is nothing to erase.
    if (auto* reported = QvGlobals->ctx().find<Reported>())
        std::erase_if(reported->pairs, [entity](const auto& pair) { return pair.first == entity; });
}

Reported& reported() {
    if (auto* found = QvGlobals->ctx().find<Reported>())
        return *found;
    // Connected along with the record's creation, so the listener is in place before the first
    // pair is stored; later calls return at the find above and do not connect again.
    QvRegistry.on_destroy<QvNameComponent>().connect<&forget>();
    return QvGlobals->ctx().emplace<Reported>();
}

// Uses the first three elements of the axis and leaves w out. Huge finite elements can overflow
// the squares to infinity, which the upper bounds of both callers then refuse.
double length(const Math::Matrix4<double>& m, int axis) {
    return std::sqrt(m[axis].x() * m[axis].x() + m[axis].y() * m[axis].y() + m[axis].z() * m[axis].z());
}

} // namespace

void reject(QvEntity entity, std::string_view property) {
    // The emplace fails for a pair already stored, which ends a repeat before the log. A good
    // value in between does not clear the pair: bad, good, bad on one property gives one warning.
    if (!reported().pairs.emplace(entity, std::string(property)).second)
        return;
    Logging::get(QvLoggingName::kDefault)
        ->warn("Ignored \"{}\" of {}: not a finite number in range or a usable matrix; the previous value is kept",
               property, Scene::getName(entity));
}

double scalar(QvEntity entity, std::string_view property, double value, double kept) {
    if (std::isfinite(value))
        return value;
    reject(entity, property);
    return kept;
}

// The limit itself passes and nothing is clamped: with a limit of 1e9, -1e9 is returned as it is,
// while -2e9 gives kept.
double bounded(QvEntity entity, std::string_view property, double value, double limit, double kept) {
    if (std::isfinite(value) && std::abs(value) <= limit)
        return value;
    reject(entity, property);
    return kept;
}

float toFloat(QvEntity entity, std::string_view property, double value, float kept) {
    // A double beyond single precision would become infinite on the way into the field.
    return static_cast<float>(bounded(entity, property, value, 3.0e38, kept));
}

bool isFinite(const Math::Vector3<double>& value) {
    return std::isfinite(value.x()) && std::isfinite(value.y()) && std::isfinite(value.z());
}

Math::Vector3<double> vector(QvEntity entity, std::string_view property, const Math::Vector3<double>& value,
                             const Math::Vector3<double>& kept) {
    if (isFinite(value))
        return value;
    reject(entity, property);
    return kept;
}

bool isPose(const Math::Matrix4<double>& m) {
    for (int c = 0; c < 4; ++c)
        if (!isFinite(m[c].xyz()) || !std::isfinite(m[c].w()))
            return false;
    // The lengths are checked before the divisions below, which need axes that are not zero.
    double lengths[3];
    for (int axis = 0; axis < 3; ++axis) {
        lengths[axis] = length(m, axis);
        if (!(lengths[axis] >= kShortestAxis && lengths[axis] <= kLongestAxis))
            return false;
    }
    // The axes as unit vectors span a volume: two of them along one line leave no rotation to take.
    const Math::Vector3<double> x = m[0].xyz() / lengths[0];
    const Math::Vector3<double> y = m[1].xyz() / lengths[1];
    const Math::Vector3<double> z = m[2].xyz() / lengths[2];
    // The triple product of unit axes is 1 or -1 when they are perpendicular and 0 when they lie
    // in one plane. A scale of 2, 3 and 4 still gives 1, as the lengths are divided out, and the
    // absolute value lets mirrored bases through.
    return std::abs(Math::dot(Math::cross(x, y), z)) > 1e-6;
}

bool isPlacement(const Math::Matrix4<double>& m) {
    for (int c = 0; c < 4; ++c)
        if (!isFinite(m[c].xyz()) || !std::isfinite(m[c].w()))
            return false;
    // There is no lower bound here: an axis of length 0 passes, where isPose refuses it.
    for (int axis = 0; axis < 3; ++axis)
        if (!(length(m, axis) <= kLongestAxis))
            return false;
    return isBounded(m.translation());
}

Math::Matrix4<double> pose(QvEntity entity, std::string_view property, const Math::Matrix4<double>& value,
                           const Math::Matrix4<double>& kept) {
    if (isPose(value))
        return value;
    reject(entity, property);
    return kept;
}

// Needs no separate finiteness test: a comparison with NaN is false and infinity exceeds the
// limit. The limit holds for each component, not for the vector's length.
bool isBounded(const Math::Vector3<double>& value) {
    return std::abs(value.x()) <= kLargestLength && std::abs(value.y()) <= kLargestLength &&
           std::abs(value.z()) <= kLargestLength;
}

float readFloat(QvEntity entity, const std::string& property, float kept) {
    return toFloat(entity, property, Host::getInterface()->getScalar(entity, property), kept);
}

float readGain(QvEntity entity, const std::string& property, float kept, double least) {
    const double value =
        bounded(entity, property, Host::getInterface()->getScalar(entity, property), kLargestGain, kept);
    // Raising to least comes after the check and logs nothing: with least 0, a host value of -5
    // becomes 0 silently, while 2e9 is rejected and gives kept, itself raised to least if lower.
    return static_cast<float>(std::max(value, least));
}

float readLinear(QvEntity entity, const std::string& property, float kept) {
    return static_cast<float>(
        bounded(entity, property, Host::getInterface()->getLinear(entity, property), kLargestLength, kept));
}

namespace {

Math::Vector3<double> checked(QvEntity entity, std::string_view property, const Math::Vector3<double>& value,
                              const Math::Vector3<double>& kept) {
    if (isBounded(value))
        return value;
    reject(entity, property);
    return kept;
}

} // namespace

Math::Vector3<double> readLinear3(QvEntity entity, const std::string& property, const Math::Vector3<double>& kept) {
    return checked(entity, property, Host::getInterface()->getLinear3(entity, property), kept);
}

Math::Vector3<double> readScalar3(QvEntity entity, const std::string& property, const Math::Vector3<double>& kept) {
    return checked(entity, property, Host::getInterface()->getScalar3(entity, property), kept);
}

Math::Vector3<double> readAngular3(QvEntity entity, const std::string& property, const Math::Vector3<double>& kept) {
    const QvEulerRotation value = Host::getInterface()->getAngular3(entity, property);
    return checked(entity, property, {value.x(), value.y(), value.z()}, kept);
}

Math::Matrix4<double> readPose(QvEntity entity, const std::string& property, const Math::Matrix4<double>& kept) {
    const Math::Matrix4<double> value = Host::getInterface()->getMatrix(entity, property);
    // The translation is bounded on top of isPose. The matrix is accepted or replaced as a whole,
    // so an oversized translation also discards a good rotation.
    if (isPose(value) && isBounded(value.translation()))
        return value;
    reject(entity, property);
    return kept;
}

} // namespace Quorvel::FiniteValues
