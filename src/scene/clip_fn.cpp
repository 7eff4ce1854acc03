/*
 * Reads and edits a clip's keys, which lie in curves found by target entity, then channel name,
 * then component number. Value reads try the curves first and fall back to the host's unkeyed
 * property value. Keying edits check membership, the property name and the values before they
 * change anything, and key removal drops the curves, channels and targets it leaves empty. An
 * entity that is not a clip makes the methods that need its record throw, while a refused edit is
 * told by its status.
 */
#include "scene/clip_fn.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/clip_pose_records.h"
#include "records/note.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/properties/property_block.h"
#include "scene/text_forms.h"

#include <quorvel/host_interface.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace {

using Quorvel::Curves::Keyframe;
using Quorvel::Curves::Tangent;
using Quorvel::Curves::kKeyTimeTolerance;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

constexpr std::uint64_t kMatrixComponents = 16;

Quorvel::Host::Interface& host() {
    // The interface is asked for on each call and not kept. Without one the unkeyed value is
    // unknown, so the read throws instead of passing off a zero as the property's value.
    Quorvel::Host::Interface* h = Quorvel::Host::getInterface();
    if (h == nullptr)
        throw std::domain_error("no host interface answers property values");
    return *h;
}

void requireProperty(Quorvel::Host::Interface& h, QvEntity entity, const std::string& name) {
    if (!h.hasProperty(entity, name))
        throw std::domain_error(name + " does not exist");
}

Matrix4d staticMatrix(QvEntity entity, const std::string& name) {
    Quorvel::Host::Interface& h = host();
    requireProperty(h, entity, name);
    return h.getMatrix(entity, name);
}

Vector3d staticVector(QvEntity entity, const std::string& name) {
    Quorvel::Host::Interface& h = host();
    requireProperty(h, entity, name);
    // The type decides which getter may be used. Angles are handed on component by component in
    // the units the host gives them, and a type outside these three throws even if it has several
    // components, as a colour does.
    switch (h.getType(entity, name)) {
    case QvPropertyType::kLinear3:
        return h.getLinear3(entity, name);
    case QvPropertyType::kScalar3:
        return h.getScalar3(entity, name);
    case QvPropertyType::kAngular3: {
        const QvEulerRotation angles = h.getAngular3(entity, name);
        return {angles[0], angles[1], angles[2]};
    }
    default:
        throw std::domain_error(name + " not a vector property");
    }
}

double checkedComponent(std::uint64_t index, std::uint64_t count) {
    // Called for its throw, before the component is used as a subscript. Single-valued types pass
    // a count of 1, so index 0 is the only one they accept.
    if (index >= count)
        throw std::range_error("Out of range");
    return 0.0;
}

double staticScalar(QvEntity entity, const std::string& name, int index) {
    Quorvel::Host::Interface& h = host();
    requireProperty(h, entity, name);
    // A negative index compares as a huge one, so it is out of range like any other.
    const auto component = static_cast<std::uint64_t>(static_cast<std::int64_t>(index));
    switch (h.getType(entity, name)) {
    case QvPropertyType::kBoolean:
        checkedComponent(component, 1);
        return h.getBoolean(entity, name) ? 1.0 : 0.0;
    case QvPropertyType::kInteger:
        checkedComponent(component, 1);
        return h.getInteger(entity, name);
    case QvPropertyType::kScalar:
    case QvPropertyType::kTime:
        checkedComponent(component, 1);
        return h.getScalar(entity, name);
    case QvPropertyType::kLinear:
    case QvPropertyType::kAngular:
        checkedComponent(component, 1);
        return h.getLinear(entity, name);
    case QvPropertyType::kEnum:
        checkedComponent(component, 1);
        return h.getEnum(entity, name);
    case QvPropertyType::kScalar3:
        checkedComponent(component, 3);
        return h.getScalar3(entity, name)[component];
    case QvPropertyType::kLinear3:
        checkedComponent(component, 3);
        return h.getLinear3(entity, name)[component];
    case QvPropertyType::kAngular3:
        checkedComponent(component, 3);
        return h.getAngular3(entity, name)[component];
    case QvPropertyType::kColor: {
        // Indices 0 to 3 read r, g, b and a, and 4 throws. The array below makes the named fields
        // reachable by number.
        checkedComponent(component, 4);
        const QvColor c = h.getColor(entity, name);
        const float channels[4] = {c.r, c.g, c.b, c.a};
        return channels[component];
    }
    case QvPropertyType::kMatrix4:
        // Components count along data(), the same flat order in which setKeyframe writes its
        // sixteen curves, so a component number means the same matrix element whether it is keyed
        // or not.
        checkedComponent(component, kMatrixComponents);
        return h.getMatrix(entity, name).data()[component];
    case QvPropertyType::kString:
    case QvPropertyType::kMesh:
    case QvPropertyType::kField:
    case QvPropertyType::kEntity:
        throw std::domain_error(name + " not animatable");
    default:
        throw std::domain_error(name + " was unexpected, this is a bug");
    }
}

std::string textOf(QvEntity entity) {
    std::ostringstream text;
    text << entity;
    return text.str();
}

// Edits walk a copy of the component list: the channel hands out its curves one by one for writing.
std::vector<std::uint64_t> componentsOf(const QvClipChannel& channel) {
    std::vector<std::uint64_t> components;
    for (const auto& entry : channel.curves())
        components.push_back(entry.first);
    return components;
}

// A clip plays in the scene it belongs to, or else in the scene of the first track that holds it: clips sit on
// tracks, which belong to the solver.
QvEntity sceneOf(QvEntity clip) {
    if (const QvEntity scene = Quorvel::Scene::getScene(clip); scene != QvNull)
        return scene;
    constexpr auto kTracks = static_cast<QvArchetype>(kAnimationTrack | kSimulationTrack);
    // A track without a scene does not end the search: the next track holding the clip is tried,
    // and QvNull comes back only when none of them has a scene.
    for (const QvEntity track : Quorvel::Scene::findMemberOf(clip, kTracks))
        if (const QvEntity scene = Quorvel::Scene::getScene(track); scene != QvNull)
            return scene;
    return QvNull;
}

QvStatus allSucceeded(bool ok) {
    return ok ? kSuccess : kFailure;
}

// Every component of a key, checked before the clip is touched: a curve refuses a key that is not finite, and the
// channel and its other curves would be left part-made.
template <class Values>
bool finiteKeys(double time, const Values& values, std::size_t count, const Tangent& tanIn, const Tangent& tanOut) {
    // Values is either a pointer to matrix data or a Vector3d, so the length cannot be taken from
    // it. The caller must pass a count that fits: 16 for the matrix, 3 for the vector.
    for (std::size_t i = 0; i < count; ++i)
        if (!Quorvel::Curves::isFiniteKey(time, values[i], tanIn, tanOut))
            return false;
    return true;
}

} // namespace

bool QvClipFn::isClip(QvEntity entity) {
    return QvRegistry.valid(entity) && QvRegistry.try_get<QvClipAnimation>(entity) != nullptr;
}

// Looks the record up again on every call, so no pointer to it is kept between calls. The edits
// call this before their guards, which means a wrong clip entity throws invalid_argument and is
// never reported as a failed status.
QvClipAnimation& QvClipFn::animation() const {
    auto* found = QvRegistry.valid(_clip) ? QvRegistry.try_get<QvClipAnimation>(_clip) : nullptr;
    if (found == nullptr)
        throw std::invalid_argument(textOf(_clip) + " is not a clip");
    return *found;
}

bool QvClipFn::hasMember(QvEntity entity) const {
    return QvRegistry.valid(entity) && Quorvel::Scene::isMemberOf(entity, _clip);
}

const QvClipAnimation::TargetMap& QvClipFn::getTargets() const {
    return animation().targets;
}

const QvClipTarget& QvClipFn::getTarget(QvEntity entity) const {
    // Throws when the clip has no such target, so callers that are not sure ask hasTarget first.
    // The reference leads into the clip's own record and ends with the target.
    return animation().targets.at(entity);
}

bool QvClipFn::hasTarget(QvEntity entity) const {
    return animation().targets.contains(entity);
}

std::uint64_t QvClipFn::revision() const {
    return animation().version;
}

// Gives nullptr both for an entity without a target and for a target without that channel. The
// pointer leads into the clip's record, so it must not be held across an edit that may remove the
// channel.
const QvClipChannel* QvClipFn::findChannel(QvEntity entity, const std::string& name) const {
    const QvClipAnimation::TargetMap& targets = animation().targets;
    const auto target = targets.find(entity);
    return target == targets.end() ? nullptr : target->second.findChannel(name);
}

bool QvClipFn::hasChannel(QvEntity entity, const std::string& name) const {
    return findChannel(entity, name) != nullptr;
}

double QvClipFn::evaluate(QvEntity entity, const std::string& name, double time, int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge component number. The
    // fallback works per component: if a channel has curves 0 and 2 only, index 1 reads the host's
    // value. A negative index ends in the fallback too, where it throws once the property is known
    // to exist.
    if (const QvClipChannel* channel = findChannel(entity, name); channel != nullptr && index >= 0)
        if (const QvCurve* curve = channel->findCurve(static_cast<std::uint64_t>(index)))
            return curve->evaluate(time);
    return staticScalar(entity, name, index);
}

Vector3d QvClipFn::evaluateVector(QvEntity entity, const std::string& name, double time) const {
    // Unlike evaluate, the choice is made for the whole channel: once the channel exists it
    // answers for all components, and the host's value is not mixed in here for components without
    // a curve.
    if (const QvClipChannel* channel = findChannel(entity, name))
        return channel->evaluateVector(time);
    return staticVector(entity, name);
}

Matrix4d QvClipFn::evaluateMatrix(QvEntity entity, const std::string& name, double time) const {
    if (const QvClipChannel* channel = findChannel(entity, name))
        return channel->evaluateMatrix(time);
    return staticMatrix(entity, name);
}

bool QvClipFn::hasKeyframe(QvEntity entity, const std::string& name, double time,
                           std::optional<std::uint64_t> index) const {
    const QvClipChannel* channel = findChannel(entity, name);
    if (channel == nullptr)
        return false;
    if (index) {
        const QvCurve* curve = channel->findCurve(*index);
        return curve != nullptr && curve->indexAtTime(time) >= 0;
    }
    // Without an index, one curve with a key at that time is enough. If only component 1 is keyed
    // at 24, the answer at 24 is true, though asking for component 0 gives false.
    return std::any_of(channel->curves().begin(), channel->curves().end(),
                       [time](const auto& entry) { return entry.second.indexAtTime(time) >= 0; });
}

QvStatus QvClipFn::evaluatePose(double time, std::vector<QvEntity>& entities, std::vector<Matrix4d>& matrices) const {
    // Cleared before anything can fail, so a caller reusing its vectors does not read poses of an
    // earlier time after a failure.
    entities.clear();
    matrices.clear();
    const auto* evaluator = QvGlobals->ctx().find<QvClipPoseEvaluator>();
    if (evaluator == nullptr || evaluator->evaluate == nullptr) {
        Quorvel::Logging::get(QvLoggingName::kAnimSystem)->warn("No animation evaluation is registered for clips");
        return kFailure;
    }
    std::unordered_map<QvEntity, Matrix4d> poses;
    const QvStatus status = evaluator->evaluate(sceneOf(_clip), _clip, time, poses);
    // Both vectors grow together, so matrices[i] belongs to entities[i]. The order is that of an
    // unordered map and must not be relied on. Poses are handed over whatever the status says, so
    // callers have to check it.
    for (const auto& [entity, matrix] : poses) {
        entities.push_back(entity);
        matrices.push_back(matrix);
    }
    return status;
}

std::vector<QvEntity> QvClipFn::ls(double time) const {
    std::vector<QvEntity> playing;
    for (const QvEntity note : Quorvel::Scene::findMembers(_clip, kNote, false)) {
        const auto* record = QvRegistry.try_get<QvNoteComponent>(note);
        if (record == nullptr)
            continue;
        const double start = record->start;
        const double end = record->end;
        // The start is exclusive and the end inclusive: a note from 10 to 20 is listed at 10.5 and
        // at 20, but not at 10. One whose start equals its end has no end here and is listed at
        // every later time.
        if (start < time && (start == end || time <= end))
            playing.push_back(note);
    }
    return playing;
}

std::vector<QvMatrixKey> QvClipFn::getMatrixKeys(QvEntity entity, const std::string& name) const {
    std::vector<QvMatrixKey> keys;
    const QvClipChannel* channel = findChannel(entity, name);
    if (channel == nullptr || channel->curves().empty())
        return keys;
    // The first curve of the channel sets the times and tangents of the result. Times keyed only
    // on other components give no matrix key.
    for (const Keyframe& key : channel->curves().begin()->second.keys()) {
        QvMatrixKey matrixKey{key.time, Matrix4d{}, key.tanIn, key.tanOut};
        // Components without a curve have to read as 0, whatever a fresh matrix holds, because the
        // loop below fills in only those that have one.
        std::fill(matrixKey.value.data(), matrixKey.value.data() + kMatrixComponents, 0.0);
        keys.push_back(matrixKey);
    }
    for (const auto& [component, curve] : channel->curves()) {
        // A channel may hold curves numbered 16 or more, since the scalar setKeyframe takes any
        // index. Writing them here would run past the end of the matrix.
        if (component >= kMatrixComponents)
            continue;
        const std::vector<Keyframe>& own = curve.keys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // A stored value is taken as it is when the curve has a key at the same position and
            // exactly the same time. Otherwise the curve is evaluated: with first-curve keys at 0
            // and 10 and this curve keyed at 0 and 5, position 1 compares 5 with 10 and evaluates
            // at 10.
            const bool same = i < own.size() && own[i].time == keys[i].time;
            keys[i].value.data()[component] = same ? own[i].value : curve.evaluate(keys[i].time);
        }
    }
    return keys;
}

std::vector<double> QvClipFn::getKeyTimes(const std::string& name, QvEntity entity) const {
    std::vector<double> times;
    for (const auto& [target, record] : animation().targets) {
        // A named entity is matched alone, with no membership test. With QvNull every target
        // counts that is still a member of the clip, so keys left behind by entities that are no
        // longer members are passed over.
        if (entity != QvNull ? target != entity : !hasMember(target))
            continue;
        const QvClipChannel* channel = record.findChannel(name);
        if (channel == nullptr || channel->curves().empty())
            continue;
        for (const Keyframe& key : channel->curves().begin()->second.keys())
            times.push_back(key.time);
    }
    // Sorting must come first, as unique drops only neighbouring equals. The comparison is exact,
    // so times from different targets that differ by a rounding error both stay.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

int QvClipFn::indexAtTime(QvEntity entity, const std::string& name, double time) const {
    const QvClipChannel* channel = findChannel(entity, name);
    if (channel == nullptr)
        return -1;
    // Answers from the first curve that has keys and finds a closest one, so the result is the
    // index of a nearby key and does not prove a key at this time. hasKeyframe answers that
    // question.
    for (const auto& [component, curve] : channel->curves()) {
        Keyframe key;
        if (curve.keyframeCount() > 0 && curve.getClosestKeyframe(time, key))
            return key.index;
    }
    return -1;
}

QvTangentPair QvClipFn::getInterpolation(QvEntity entity, const std::string& name, int index) const {
    if (const QvClipChannel* channel = findChannel(entity, name)) {
        // The curves may differ in length, so one too short for the index is passed over and the
        // next is asked. If none has such a key, a default pair comes back, which cannot be told
        // from a key with those tangents.
        for (const auto& [component, curve] : channel->curves()) {
            Keyframe key;
            if (curve.getKeyframeAtIndex(index, key))
                return {key.tanIn, key.tanOut};
        }
    }
    return {};
}

// Turns a non-member into a logged warning and false, which the callers return as kFailure before
// they touch the clip.
bool QvClipFn::guardMember(QvEntity entity) const {
    if (hasMember(entity))
        return true;
    Quorvel::Logging::get(QvLoggingName::kAnimSystem)
        ->warn("{} is not a member of {}, and cannot be keyed", textOf(entity), textOf(_clip));
    return false;
}

bool QvClipFn::guardKeyed(QvEntity entity, const std::string& name) const {
    if (!guardMember(entity))
        return false;
    // A key on a name the entity does not have would never be read back: a misspelt name is told, not stored.
    const QvPropertyBlock* block = Quorvel::Properties::findBlock(entity);
    // An entity with no property block at all is refused in the same way as one whose block lacks
    // the name.
    if (block != nullptr && block->findProperty(name) != nullptr)
        return true;
    Quorvel::Logging::get(QvLoggingName::kAnimSystem)
        ->warn("{} has no property '{}', and it cannot be keyed", textOf(entity), name);
    return false;
}

QvStatus QvClipFn::setKeyframe(QvEntity entity, const std::string& name, double time, const Matrix4d& value,
                               const Tangent& tanIn, const Tangent& tanOut) {
    QvClipAnimation& clip = animation();
    if (!guardKeyed(entity, name))
        return kFailure;
    if (!finiteKeys(time, value.data(), kMatrixComponents, tanIn, tanOut))
        return kInvalid;
    clip.touch();
    // The subscript and channel() make the target and the channel when they are missing, so this
    // comes after every check: a refused key leaves no empty channel behind for hasChannel to
    // find.
    QvClipChannel& channel = clip.targets[entity].channel(name);
    bool ok = true;
    for (std::uint64_t i = 0; i < kMatrixComponents; ++i)
        ok = channel.curve(i).setKeyframe(time, value.data()[i], tanIn, tanOut) == kSuccess && ok;
    return allSucceeded(ok);
}

QvStatus QvClipFn::setKeyframe(QvEntity entity, const std::string& name, double time, const Vector3d& value,
                               const Tangent& tanIn, const Tangent& tanOut) {
    QvClipAnimation& clip = animation();
    if (!guardKeyed(entity, name))
        return kFailure;
    if (!finiteKeys(time, value, 3, tanIn, tanOut))
        return kInvalid;
    clip.touch();
    QvClipChannel& channel = clip.targets[entity].channel(name);
    bool ok = true;
    // Only components 0 to 2 are written, and curves the channel may have under other numbers keep
    // their keys.
    for (std::uint64_t i = 0; i < 3; ++i)
        ok = channel.curve(i).setKeyframe(time, value[i], tanIn, tanOut) == kSuccess && ok;
    return allSucceeded(ok);
}

QvStatus QvClipFn::setKeyframe(QvEntity entity, const std::string& name, double time, double value,
                               std::optional<std::uint64_t> index, const Tangent& tanIn, const Tangent& tanOut) {
    QvClipAnimation& clip = animation();
    if (!guardKeyed(entity, name))
        return kFailure;
    if (!Quorvel::Curves::isFiniteKey(time, value, tanIn, tanOut))
        return kInvalid;
    clip.touch();
    // Without an index the key goes to component 0, the one curve a single-valued property needs.
    return clip.targets[entity].channel(name).curve(index.value_or(0)).setKeyframe(time, value, tanIn, tanOut);
}

QvStatus QvClipFn::setMatrixKeys(QvEntity entity, const std::string& name, const std::vector<QvMatrixKey>& keys) {
    QvClipAnimation& clip = animation();
    // An empty list means that the channel goes away, and the target with it if this was its last
    // channel. It is handled before guardKeyed, so channels of an entity that has left the clip
    // can still be cleared, and a channel that does not exist counts as success.
    if (keys.empty()) {
        const auto target = clip.targets.find(entity);
        if (target != clip.targets.end() && target->second.findChannel(name) != nullptr) {
            target->second.removeChannel(name);
            if (target->second.getChannels().empty())
                clip.removeTarget(entity);
        }
        return kSuccess;
    }
    if (!guardKeyed(entity, name))
        return kFailure;
    // The whole list is checked first, so one key that is not finite refuses all of them and the
    // old curves stay as they were.
    for (const QvMatrixKey& key : keys)
        if (!finiteKeys(key.time, key.value.data(), kMatrixComponents, key.tanIn, key.tanOut))
            return kInvalid;
    clip.touch();
    std::vector<QvMatrixKey> sorted = keys;
    // The sort has to be stable: keys of equal time keep the order in which they were given, and
    // the merge below then lets the last one win.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QvMatrixKey& a, const QvMatrixKey& b) { return a.time < b.time; });
    std::vector<QvMatrixKey> merged;
    for (const QvMatrixKey& key : sorted) {
        // A key within the tolerance of the last kept one replaces it, time included. Two keys
        // given at 5, first A and then B, leave only B.
        if (!merged.empty() && std::abs(key.time - merged.back().time) <= kKeyTimeTolerance)
            merged.back() = key;
        else
            merged.push_back(key);
    }
    QvClipChannel& channel = clip.targets[entity].channel(name);
    // All sixteen curves are given the same times in the same order, so getMatrixKeys later finds
    // each value by its position and needs no evaluation.
    for (std::uint64_t i = 0; i < kMatrixComponents; ++i) {
        std::vector<Keyframe> curveKeys;
        curveKeys.reserve(merged.size());
        for (const QvMatrixKey& key : merged)
            curveKeys.push_back({key.time, key.value.data()[i], 0, key.tanIn, key.tanOut, 1.0, false});
        channel.curve(i).setKeyframes(std::move(curveKeys));
    }
    return kSuccess;
}

QvStatus QvClipFn::setInterpolation(QvEntity entity, const std::string& name, int index, const Tangent& tanIn,
                                    const Tangent& tanOut) {
    QvClipAnimation& clip = animation();
    if (!guardMember(entity))
        return kFailure;
    // Checked for both sides before the loop, as a tangent refused halfway would leave the
    // components with different shapes.
    if (!Quorvel::Curves::isFiniteTangent(tanIn) || !Quorvel::Curves::isFiniteTangent(tanOut))
        return kInvalid;
    clip.touch();
    QvClipChannel& channel = clip.targets[entity].channel(name);
    bool ok = true;
    // The index is a position within each curve, not a time, so curves keyed at different times
    // have different moments changed. A failure in one curve does not hold back the others.
    for (const std::uint64_t component : componentsOf(channel))
        ok = channel.findCurve(component)->setInterpolation(index, tanIn, tanOut) == kSuccess && ok;
    return allSucceeded(ok);
}

QvStatus QvClipFn::offset(QvEntity entity, const std::string& name, double amount, std::optional<std::uint64_t> index) {
    QvClipAnimation& clip = animation();
    if (!guardMember(entity))
        return kFailure;
    clip.touch();
    const auto target = clip.targets.find(entity);
    QvClipChannel* channel = target == clip.targets.end() ? nullptr : target->second.findChannel(name);
    if (channel == nullptr)
        return kIgnored;
    if (index) {
        QvCurve* curve = channel->findCurve(*index);
        // A missing channel or curve gives kIgnored, not kFailure: there was nothing to move,
        // whereas kFailure tells of an entity that is not a member.
        return curve == nullptr ? kIgnored : curve->offset(amount);
    }
    bool ok = true;
    for (const std::uint64_t component : componentsOf(*channel))
        ok = channel->findCurve(component)->offset(amount) == kSuccess && ok;
    return allSucceeded(ok);
}

QvStatus QvClipFn::copyKeyframes(QvEntity from, QvEntity to, double time) {
    QvClipAnimation& clip = animation();
    if (!guardMember(to))
        return kFailure;
    clip.touch();
    const auto source = clip.targets.find(from);
    if (source == clip.targets.end())
        return kIgnored;
    // Works on a full copy, so the source keeps its keys and the subscript below may add a target
    // without disturbing what is being read. It also lets from and to be the same entity, which
    // then simply has its curves offset.
    QvClipTarget copy = source->second;
    for (const auto& [channelName, channel] : copy.getChannels()) {
        QvClipChannel& moved = copy.channel(channelName);
        for (const std::uint64_t component : componentsOf(channel))
            moved.findCurve(component)->offset(time);
    }
    // Replaces the whole target: channels that the receiving entity had before are lost, including
    // those the source does not have. Only the receiver's membership was checked, so keys can be
    // taken from an entity that has left the clip.
    clip.targets[to] = std::move(copy);
    return kSuccess;
}

QvStatus QvClipFn::removeKeyframe(QvEntity entity, const std::string& name, double time,
                                  std::optional<std::uint64_t> index) {
    // No index means every component of the channel. There is no membership test on either path,
    // so keys of former members can still be removed.
    if (!index)
        return removeAllKeyframes(entity, name, time);
    QvClipAnimation& clip = animation();
    clip.touch();
    const auto target = clip.targets.find(entity);
    QvClipChannel* channel = target == clip.targets.end() ? nullptr : target->second.findChannel(name);
    QvCurve* curve = channel == nullptr ? nullptr : channel->findCurve(*index);
    if (curve == nullptr)
        return kIgnored;
    const QvStatus removed = curve->removeKeyframe(time);
    // The conditions run from the inside out, and each removal must succeed before the next
    // container is tested. Once removeChannel has run, channel and curve no longer point to
    // anything, so only the target and the saved status are used after it.
    if (curve->keyframeCount() == 0 && channel->removeCurve(*index) == kSuccess && channel->curves().empty() &&
        target->second.removeChannel(name) == kSuccess && target->second.getChannels().empty())
        clip.removeTarget(entity);
    return removed;
}

QvStatus QvClipFn::removeAllKeyframes(QvEntity entity, const std::string& name, double time) {
    QvClipAnimation& clip = animation();
    clip.touch();
    const auto target = clip.targets.find(entity);
    QvClipChannel* channel = target == clip.targets.end() ? nullptr : target->second.findChannel(name);
    if (channel == nullptr)
        return kIgnored;
    bool ok = true;
    std::vector<std::uint64_t> emptied;
    // A curve that does not report success makes the result kFailure, but the keys of the other
    // curves are removed all the same. Empty curves are only noted here and dropped after the
    // loop.
    for (const std::uint64_t component : componentsOf(*channel)) {
        QvCurve* curve = channel->findCurve(component);
        ok = curve->removeKeyframe(time) == kSuccess && ok;
        if (curve->keyframeCount() == 0)
            emptied.push_back(component);
    }
    for (const std::uint64_t component : emptied)
        channel->removeCurve(component);
    // Dropping the empty channel and target keeps hasChannel and hasTarget false once the last key
    // is gone, and lets evaluate return to the host's value.
    if (channel->curves().empty()) {
        target->second.removeChannel(name);
        if (target->second.getChannels().empty())
            clip.removeTarget(entity);
    }
    return allSucceeded(ok);
}
