// The onion skin: animation poses of chosen markers at the frames around an absolute frame where they are keyed,
// as ghosts, combined outlines or both, fading from the nearest frame to the farthest. Evaluating the animation is
// the expensive part, so the poses of each evaluated frame and the frames at which each marker is keyed are kept
// in the registry context and rebuilt only when the scene or its animation changes; each call evicts the frames
// outside its window.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "records/mesh_slot_records.h"
#include "render/scene_drawing.h"
#include "samples/anim_system.h"
#include "scene/archetype_kinds.h"
#include "scene/clip_fn.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/track_fn.h"

#include <quorvel/host_interface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quorvel {

namespace {

using Math::Matrix4d;
using Poses = AnimSystem::PoseMap;

// What the onion skin keeps between calls: the evaluated poses of one solver's animation by absolute frame, and
// for each of its animated markers the frames at which a key of a playing clip lies.
struct QvOnionPoses {
    QvEntity scene{QvNull};
    std::uint64_t revision{0};
    std::unordered_map<std::int32_t, Poses> poses;
    std::unordered_map<QvEntity, std::unordered_set<std::int32_t>> keyedFrames;
};

// The same pose within 0.0001 per element; a difference that is not a number is no difference.
bool posedAlike(const Matrix4d& a, const Matrix4d& b) {
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 0.0001)
                return false;
    return true;
}

std::unordered_map<QvEntity, std::unordered_set<std::int32_t>> keyedFramesOf(QvEntity scene) {
    std::unordered_map<QvEntity, std::unordered_set<std::int32_t>> keyed;
    const Host::Interface* host = Host::getInterface();
    if (host == nullptr)
        return keyed;
    for (const QvEntity track : Scene::findMembers(scene, kAnimationTrack, false)) {
        if (host->getBoolean(track, "mute") || !(host->getScalar(track, "weight") > 0.0))
            continue;
        const QvTrackFn trackFn{track};
        for (const QvEntity clip : trackFn.ls()) {
            if (!QvClipFn::isClip(clip))
                continue;
            const QvClipFn clipFn{clip};
            const int start = host->getInteger(clip, "start");
            for (const auto& [target, channels] : clipFn.getTargets()) {
                if (!clipFn.hasMember(target))
                    continue;
                for (const double t : clipFn.getKeyTimes("inputMatrix", target)) {
                    const double f = static_cast<double>(start) + std::round(t);
                    if (!(std::abs(f) < 2147483647.0))
                        continue;
                    const auto frame = static_cast<std::int32_t>(f);
                    const std::vector<QvEntity> playing = trackFn.ls(static_cast<double>(frame));
                    if (std::find(playing.begin(), playing.end(), clip) != playing.end())
                        keyed[target].insert(frame);
                }
            }
        }
    }
    return keyed;
}

const Poses& posesAt(QvOnionPoses& cache, std::int32_t frame) {
    const auto found = cache.poses.find(frame);
    if (found != cache.poses.end())
        return found->second;
    Poses evaluated;
    AnimSystem::evaluate(cache.scene, frame, evaluated);
    return cache.poses.emplace(frame, std::move(evaluated)).first->second;
}

using Current = std::vector<std::pair<QvEntity, Matrix4d>>;
// One direction's onion frames that show something, by slot (slot k - 1 at frame + k x direction).
using Slots = std::map<std::int64_t, std::vector<std::pair<QvEntity, Matrix4d>>>;

// Only frames where some chosen marker is keyed can show anything, so those are visited in order of distance and
// every other slot stays empty without being looked at.
Slots collect(QvOnionPoses& cache, const Current& current, std::int32_t frame, std::int64_t count,
              std::int64_t direction) {
    Slots slots;
    if (count < 1)
        return slots;
    std::vector<std::int32_t> frames;
    for (const auto& [marker, pose] : current) {
        const auto keyed = cache.keyedFrames.find(marker);
        if (keyed == cache.keyedFrames.end())
            continue;
        for (const std::int32_t d : keyed->second) {
            const std::int64_t k = (static_cast<std::int64_t>(d) - frame) * direction;
            if (k >= 1 && k <= count)
                frames.push_back(d);
        }
    }
    std::sort(frames.begin(), frames.end(),
              [direction](std::int32_t a, std::int32_t b) { return direction > 0 ? a < b : a > b; });
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());

    // Each marker's poses shown so far in this direction, starting with its current one.
    std::unordered_map<QvEntity, std::vector<Matrix4d>> shown;
    for (const auto& [marker, pose] : current)
        shown[marker].push_back(pose);
    for (const std::int32_t d : frames) {
        const std::int64_t slot = (static_cast<std::int64_t>(d) - frame) * direction - 1;
        for (const auto& [marker, pose] : posesAt(cache, d)) {
            const auto list = shown.find(marker);
            if (list == shown.end())
                continue;
            const auto keyed = cache.keyedFrames.find(marker);
            if (keyed == cache.keyedFrames.end() || keyed->second.count(d) == 0)
                continue;
            if (std::any_of(list->second.begin(), list->second.end(),
                            [&pose](const Matrix4d& seen) { return posedAlike(pose, seen); }))
                continue;
            list->second.push_back(pose);
            slots[slot].emplace_back(marker, pose);
        }
    }
    return slots;
}

} // namespace

QvStatus QvRendererFn::submitOnionSkin(QvEntity scene, int frame, int before, int after, const QvColor& beforeColor,
                                       const QvColor& afterColor, const std::vector<QvEntity>& markers, bool ghosts,
                                       bool outlines, double thickness) const {
    if (!ghosts && !outlines)
        return kIgnored;
    if (!QvGlobals->valid(scene) || scene != kSolver)
        return kSceneError;
    const auto* buffer = QvGlobals->try_get<QvAnimationBufferComponent>(scene);
    if (buffer == nullptr || static_cast<const QvBufferComponent*>(buffer)->empty())
        return kUninitialised;

    QvOnionPoses& cache = QvGlobals->ctx().emplace<QvOnionPoses>();
    Slots past, ahead;
    Current current;
    // The animation answers through the host: without one, or without a playback range, there is nothing to show.
    try {
        const std::uint64_t revision = AnimSystem::revision(scene);
        if (scene != cache.scene || revision != cache.revision) {
            // Made whole before anything of the cache changes, so that a failure leaves it consistent.
            auto keyed = keyedFramesOf(scene);
            cache.poses.clear();
            cache.keyedFrames = std::move(keyed);
            cache.scene = scene;
            cache.revision = revision;
        }
        const std::int64_t lowest = static_cast<std::int64_t>(frame) - before;
        const std::int64_t highest = static_cast<std::int64_t>(frame) + after;
        std::erase_if(cache.poses, [&](const auto& entry) { return entry.first < lowest || entry.first > highest; });

        const Poses& now = posesAt(cache, frame);
        for (const QvEntity marker : markers) {
            const auto pose = now.find(marker);
            if (pose != now.end() && Render::isGhosted(marker, scene))
                current.emplace_back(marker, pose->second);
        }
        if (current.empty())
            return kIgnored;
        past = collect(cache, current, frame, before, -1);
        ahead = collect(cache, current, frame, after, +1);
    } catch (const std::exception&) {
        return kUninitialised;
    }

    const Matrix4d R = Render::restMatrixOf(scene);
    const auto draw = [&](const Slots& slots, std::int64_t n, std::int64_t counterBase, const QvColor& colour) {
        // Slots are numbered farthest first, so slot i of n takes the number n - i after those drawn before.
        for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
            const std::int64_t i = slot->first;
            const auto group = static_cast<std::int32_t>(counterBase + n - i);
            const float ramp =
                1.0f - (static_cast<float>(i) * 0.8f) / static_cast<float>(std::max<std::int64_t>(n - 1, 1));
            for (const auto& [marker, pose] : slot->second) {
                RenderItem item;
                item.meshIndex = QvGlobals->get<SolidMeshIndexComponent>(marker).shaded;
                item.transform = R * pose;
                item.ghostGroup = group;
                item.entity = marker;
                if (ghosts) {
                    RenderItem ghost = item;
                    ghost.color = {colour.r, colour.g, colour.b, ramp};
                    ghost.isLine = 0;
                    ghost.lit = 0;
                    addItem(ghost, QvRenderTechnique::kGhostFrames, QvRenderLayer::kInside);
                }
                if (outlines) {
                    item.color = multiplyColor(colour, ramp);
                    item.thickness = static_cast<float>(thickness);
                    item.outlineGroup = group;
                    addItem(item, QvRenderTechnique::kCombinedOutline, QvRenderLayer::kInside);
                }
            }
        }
    };
    const std::int64_t pastCount = std::max(before, 0);
    draw(past, pastCount, 0, beforeColor);
    draw(ahead, std::max(after, 0), pastCount, afterColor);
    return kSuccess;
}

} // namespace Quorvel
