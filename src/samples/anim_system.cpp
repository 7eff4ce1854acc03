/*
 * Poses a solver's entities from the clips on its animation tracks. fetch and evaluate share one
 * path, which gathers the clips active at a time, solves the override clips with Tween, blends
 * clip after clip into a single pose map, writes that map into a transform table and re-attaches
 * joints. fetch writes into the caller's sample, while evaluate uses a table of its own and hands
 * back just the posed matrices. evaluateClip skips the tracks and poses one clip at full weight.
 * No state is kept here between calls; revision hashes track and solver settings that shape the
 * result.
 */
#include "samples/anim_system.h"

#include "records/packed_buffer.h"
#include "samples/tween.h"

#include "foundation/hash_combine.h"
#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "foundation/math/interpolate.h"
#include "foundation/registry/globals.h"
#include "records/joint.h"
#include "scene/clip_fn.h"
#include "scene/curves/clip_animation.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/track_fn.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quorvel::AnimSystem {

namespace {

using Matrix = Math::Matrix4<double>;
using Quat = Math::Quaternion<double>;
using TransformTable = QvSampleTable<QvTransformComponent>;
using DriveTable = QvSampleTable<QvDriveComponent>;
using PosedSet = std::unordered_set<QvEntity>;

constexpr const char* kInputMatrix = "inputMatrix";

enum class _TrackBlend : std::int16_t { kOverride = 0, kAdd = 1 };

struct _TrackClip {
    QvEntity clip{QvNull};
    // Local to the clip: playback time less the clip's "start", with any fraction kept.
    double time{0.0};
    _TrackBlend blend{_TrackBlend::kOverride};
    double weight{1.0};
};

Host::Interface& host() {
    Host::Interface* found = Host::getInterface();
    if (found == nullptr)
        throw std::runtime_error("No host interface");
    return *found;
}

int playbackStart() {
    const std::vector<int> range = host().getPlaybackRange();
    if (range.empty())
        throw std::out_of_range("The host gave an empty playback range");
    return range.front();
}

Tween::Options optionsOf(QvEntity solver) {
    Host::Interface& h = host();
    return {h.getBoolean(solver, "planted"), h.getBoolean(solver, "solid"), h.getBoolean(solver, "solidSelf")};
}

// The clip's keyed "inputMatrix" channel of the entity when the clip poses it, else null.
const QvClipChannel* keyedChannel(QvEntity clip, const QvClipTarget& target, QvEntity entity) {
    const QvClipChannel* channel = target.findChannel(kInputMatrix);
    if (channel == nullptr || !QvClipFn(clip).hasMember(entity))
        return nullptr;
    return channel;
}

const QvClipAnimation* clipData(QvEntity clip) {
    return QvRegistry.valid(clip) ? QvRegistry.try_get<QvClipAnimation>(clip) : nullptr;
}

// The partial-weight override: world rotations blend as local rotations hung under the blended parent, positions
// linearly; the result carries no scale.
void _blendPose(const PoseMap& from, const PoseMap& to, double weight, PoseMap& out) {
    // Memo of blended world rotations, so a shared parent is worked out once. Blending under the
    // parent matters for large turns: at weight 0.5, with a parent going from 0 to 120 degrees and
    // its child from 0 to 240 about the same axis, the local turn blends to 60 and the child ends
    // at 60 + 60 = 120. A direct world blend would take the short way round, to -60.
    std::unordered_map<QvEntity, Quat> rotations;
    const std::function<Quat(QvEntity)> rotationOf = [&](QvEntity e) -> Quat {
        if (const auto cached = rotations.find(e); cached != rotations.end())
            return cached->second;
        const Quat qa = Math::rotationOf(from.at(e));
        const Quat qb = Math::rotationOf(to.at(e));
        const QvEntity p = Scene::getParent(e);
        Quat result;
        const auto fromParent = from.find(p);
        const auto toParent = to.find(p);
        // The recursion climbs only while the parent is in both maps; an entity whose parent is
        // not blended here mixes its world rotations directly.
        if (p != QvNull && fromParent != from.end() && toParent != to.end()) {
            const Quat parent = rotationOf(p);
            const Quat la = (Math::rotationOf(fromParent->second).conjugated() * qa).normalized();
            const Quat lb = (Math::rotationOf(toParent->second).conjugated() * qb).normalized();
            result = (parent * Math::slerpShortestPath(la, lb, weight)).normalized();
        } else {
            result = Math::slerpShortestPath(qa, qb, weight);
        }
        rotations.emplace(e, result);
        return result;
    };
    for (const auto& [e, a] : from) {
        const Math::Vector3<double> ta = a.translation();
        const Math::Vector3<double> t = ta + (to.at(e).translation() - ta) * weight;
        Matrix blended = Math::toMatrix(rotationOf(e));
        blended[3] = {t, 1.0};
        out[e] = blended;
    }
}

void _blendClip(QvEntity clip, double time, _TrackBlend blend, double weight, const TransformTable& transforms,
                const DriveTable* drives, const PoseMap& pose, PoseMap& out) {
    const QvClipAnimation* animation = clipData(clip);
    if (animation == nullptr)
        return;
    PoseMap from;
    PoseMap to;
    for (const auto& [e, target] : animation->targets) {
        const QvClipChannel* channel = keyedChannel(clip, target, e);
        // The pose map must hold only entities found in the tables in use, because _fetchTracks
        // later writes through at(), which throws on a missing one. Null drives lift the drive
        // condition.
        if (channel == nullptr || (drives != nullptr && !drives->contains(e)) || !transforms.contains(e) ||
            channel->curves().empty())
            continue;
        const auto solved = pose.find(e);
        const Matrix m = solved != pose.end() ? solved->second : channel->evaluateMatrix(time);
        const auto current = out.find(e);
        // The first override to reach an entity sets it in full, whatever its weight, as there is
        // nothing below to mix with. An additive clip with nothing below is dropped for that
        // entity.
        if (current == out.end()) {
            if (blend != _TrackBlend::kAdd)
                out[e] = m;
            continue;
        }
        // The weight scales the added matrix, not the pose below. Multiplying on the right applies
        // it in the entity's own frame.
        if (blend == _TrackBlend::kAdd)
            current->second = current->second * Math::interpolateMatrix(Matrix{}, m, weight);
        else if (weight >= 1.0)
            current->second = Math::interpolateMatrix(current->second, m, weight);
        else {
            // Partial overrides are collected first, since _blendPose needs a parent's matrices
            // from before this clip's blend. The weight is one per clip, so a clip is either
            // wholly collected or not at all.
            from[e] = current->second;
            to[e] = m;
        }
    }
    if (!from.empty())
        _blendPose(from, to, weight, out);
}

// A child without a joint record stays where its clip put it, but its subtree is still re-attached.
void _applyJointProjection(TransformTable& transforms, QvEntity parent, const PosedSet& posed) {
    const auto parentRecord = transforms.find(parent);
    if (parentRecord == transforms.end())
        return;
    for (const QvEntity child : Scene::getChildren(parent)) {
        // An unposed child ends the descent, so posed entities further down that branch keep their
        // clip positions.
        if (!posed.contains(child))
            continue;
        const auto childRecord = transforms.find(child);
        if (childRecord == transforms.end())
            continue;
        // Only the position changes; the clip's rotation stays. With an unrotated, unscaled parent
        // at (0, 5, 0) and a parentFrame[3] of (0, 2, 0, 1), the child moves to (0, 7, 0).
        if (const auto* joint = QvRegistry.try_get<QvJointComponent>(child))
            childRecord->second.matrix[3] = parentRecord->second.matrix * joint->parentFrame[3];
        // Must follow the move above, because grandchildren attach to the child's new position.
        _applyJointProjection(transforms, child, posed);
    }
}

QvStatus _fetchTracks(QvEntity solver, double time, TransformTable& transforms, DriveTable* drives, PosedSet& posed) {
    Host::Interface& h = host();
    const double start = playbackStart();
    // time counts from the playback start. With start 1 and time 10.5, t is 11.5 and tracks are
    // asked for frame 11, while a clip starting at 5 is evaluated at 6.5. Only the frame used for
    // the query is floored and held at zero or above.
    const double t = start + time;
    const double frame = std::max(0.0, std::floor(t));

    std::vector<std::pair<int, QvEntity>> tracks;
    for (const QvEntity track : Scene::findMembers(solver, kAnimationTrack, false)) {
        if (h.getBoolean(track, "mute"))
            continue;
        tracks.emplace_back(h.getInteger(track, "index"), track);
    }
    // Highest index first, so the lowest is blended last and lies on top: indices 0, 2, 1 run as
    // 2, 1, 0. Tracks with equal indices keep the order findMembers gave.
    std::stable_sort(tracks.begin(), tracks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    std::vector<_TrackClip> clips;
    std::vector<QvEntity> active;
    for (const auto& [index, track] : tracks) {
        double weight = h.getScalar(track, "weight");
        if (weight < 0.0)
            weight = 0.0;
        if (weight > 1.0)
            weight = 1.0;
        // A zero-weight track has to go here, since _blendClip would otherwise place its clip in
        // full on an entity no earlier clip had posed.
        if (weight <= 0.0)
            continue;
        const _TrackBlend blend = h.getEnum(track, "blend") == 1 ? _TrackBlend::kAdd : _TrackBlend::kOverride;
        active.clear();
        QvTrackFn(track).ls(frame, active);
        for (const QvEntity clip : active)
            clips.push_back({clip, t - h.getInteger(clip, "start"), blend, weight});
    }
    // Without an active clip nothing is posed: the solve options and the pose maps are not needed.
    if (clips.empty())
        return kSuccess;
    const Tween::Options options = optionsOf(solver);

    PoseMap trackPose;
    std::unordered_map<QvEntity, PoseMap> clipPoses;
    // Gives the solver a matrix for an entity: the pose blended so far if there is one, else that
    // of the last override clip in blend order that keys it, else null. trackPose changes only in
    // _blendClip, after a solve has returned, so a pointer into it holds throughout the solve.
    const Tween::Lookup lookup = [&](QvEntity e) -> const Matrix* {
        if (const auto found = trackPose.find(e); found != trackPose.end())
            return &found->second;
        for (auto entry = clips.rbegin(); entry != clips.rend(); ++entry) {
            if (entry->blend == _TrackBlend::kAdd)
                continue;
            const QvClipAnimation* animation = clipData(entry->clip);
            if (animation == nullptr)
                continue;
            const auto target = animation->targets.find(e);
            if (target == animation->targets.end())
                continue;
            const QvClipChannel* channel = keyedChannel(entry->clip, target->second, e);
            if (channel == nullptr || channel->curves().empty())
                continue;
            // The clip alone can be the key: its time follows from t and its own start, so it is
            // the same wherever the clip is listed.
            auto cached = clipPoses.find(entry->clip);
            if (cached == clipPoses.end()) {
                cached = clipPoses.emplace(entry->clip, PoseMap{}).first;
                // The empty lookup keeps this solve from calling back into this lambda and
                // recursing through other clips.
                Tween::solve(solver, entry->clip, entry->time, Tween::Options{false, false, true}, transforms, drives,
                             Tween::Lookup{}, cached->second);
            }
            const auto posedHere = cached->second.find(e);
            if (posedHere != cached->second.end())
                return &posedHere->second;
            // The solve gave no matrix for this entity, so its curves are evaluated and stored in
            // the cache, which gives the returned pointer something lasting to refer to.
            return &(cached->second[e] = channel->evaluateMatrix(entry->time));
        }
        return nullptr;
    };

    PoseMap tweenPose;
    // Order matters, as each clip blends over the result of those before it. For an additive clip
    // tweenPose stays empty, which makes _blendClip read its curves directly.
    for (const _TrackClip& entry : clips) {
        tweenPose.clear();
        if (entry.blend != _TrackBlend::kAdd)
            Tween::solve(solver, entry.clip, entry.time, options, transforms, drives, lookup, tweenPose);
        _blendClip(entry.clip, entry.time, entry.blend, entry.weight, transforms, drives, tweenPose, trackPose);
    }

    PosedSet local;
    for (const auto& [e, m] : trackPose) {
        // Null when called from evaluate, which wants matrices and no drive targets.
        if (drives != nullptr)
            drives->at(e).target = m;
        transforms.at(e).matrix = m;
        posed.insert(e);
        local.insert(e);
    }

    // At the playback start itself the clip positions stand as keyed; joints pull children into
    // place only after it. The walk begins at parentless entities in the table, which need not be
    // posed themselves.
    if (time > 0.0 && !local.empty()) {
        std::vector<QvEntity> roots;
        for (const auto& [e, record] : transforms)
            if (Scene::getParent(e) == QvNull)
                roots.push_back(e);
        for (const QvEntity root : roots)
            _applyJointProjection(transforms, root, local);
    }
    return kSuccess;
}

// An invalid entity, a missing buffer and an empty one all give null, which callers report as
// kUninitialised.
template <class Buffer> const Buffer* filledBuffer(QvEntity solver) {
    const auto* buffer = QvRegistry.valid(solver) ? QvRegistry.try_get<Buffer>(solver) : nullptr;
    return buffer != nullptr && !buffer->empty() ? buffer : nullptr;
}

// Keeps the sign through all 64 bits: -1 becomes 0xFFFFFFFFFFFFFFFF, where a step through 32
// unsigned bits would give 0x00000000FFFFFFFF and another hash.
std::uint64_t signExtended(std::int64_t value) {
    return static_cast<std::uint64_t>(value);
}

} // namespace

// time is an offset from the playback start. With no active clip the sample is left as it was, the
// status is kSuccess and *posed is false; posed may be null.
QvStatus fetch(QvEntity solver, double time, QvAnimationSample& sample, bool* posed) {
    PosedSet entities;
    const QvStatus status = _fetchTracks(solver, time, sample.transforms, &sample.drives, entities);
    if (posed != nullptr)
        *posed = !entities.empty();
    return status;
}

QvStatus evaluate(QvEntity solver, int frame, PoseMap& out) {
    const auto* buffer = filledBuffer<QvAnimationBufferComponent>(solver);
    if (buffer == nullptr)
        return kUninitialised;
    TransformTable transforms = buffer->at(buffer->currentIndex)->transforms;
    PosedSet posed;
    // frame is absolute, so the start is taken off here and added back by _fetchTracks: frame 12
    // with start 1 passes 11. Entries of out for unposed entities are left alone.
    const QvStatus status = _fetchTracks(solver, double(frame) - playbackStart(), transforms, nullptr, posed);
    for (const QvEntity e : posed)
        out[e] = transforms.at(e).matrix;
    return status;
}

// time is already local to the clip. Track mute, weight and blend play no part, and joints are not
// re-attached.
QvStatus evaluateClip(QvEntity solver, QvEntity clip, double time, PoseMap& out) {
    const auto* buffer = filledBuffer<QvAnimationBufferComponent>(solver);
    if (buffer == nullptr)
        return kUninitialised;
    const auto sample = buffer->at(buffer->currentIndex);
    PoseMap pose;
    Tween::solve(solver, clip, time, optionsOf(solver), sample->transforms, nullptr, Tween::Lookup{}, pose);
    _blendClip(clip, time, _TrackBlend::kOverride, 1.0, sample->transforms, nullptr, pose, out);
    return kSuccess;
}

// The order of the steps is part of the value, including the order in which tracks are found.
// Muted and zero-weight tracks count too, so editing one also alters the hash.
std::uint64_t revision(QvEntity solver) {
    Host::Interface& h = host();
    std::uint64_t hash = 0;
    hash = hashCombine(hash, static_cast<std::uint32_t>(solver));
    hash = hashCombine(hash, signExtended(playbackStart()));
    const Tween::Options options = optionsOf(solver);
    hash = hashCombine(hash, options.planted ? 1 : 0);
    hash = hashCombine(hash, options.solid ? 1 : 0);
    hash = hashCombine(hash, options.solidSelf ? 1 : 0);
    for (const QvEntity track : Scene::findMembers(solver, kAnimationTrack, false)) {
        hash = hashCombine(hash, static_cast<std::uint32_t>(track));
        hash = hashCombine(hash, signExtended(h.getInteger(track, "index")));
        hash = hashCombine(hash, h.getBoolean(track, "mute") ? 1 : 0);
        hash = hashCombine(hash, signExtended(h.getEnum(track, "blend")));
        // libstdc++ hashes a double as MurmurHash64A of its eight bytes with seed 0xc70f6907, and both zeros as 0.
        hash = hashCombine(hash, std::hash<double>{}(h.getScalar(track, "weight")));
        hash = hashCombine(hash, QvTrackFn(track).revision());
    }
    return hash;
}

} // namespace Quorvel::AnimSystem
