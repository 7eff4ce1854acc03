/*
 * Decides which member clips of a track count, which of them play at a given time, and hashes the
 * state that decides it. Listing at a time runs in two passes over the result of ls(): the first
 * reads the spans and finds the latest start, which the second needs to judge clips already past
 * their end. Without a host interface, listing at a time adds nothing, while revision() still
 * folds in substitute values.
 */
#include "scene/track_fn.h"

#include "foundation/hash_combine.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/curves/clip_animation.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/host_interface.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <sstream>

namespace {

constexpr std::int16_t kLoopNone = 0;
constexpr std::int16_t kLoopHold = 3;

using Quorvel::hashCombine;

// Sign extension happens before the conversion, so a start of -1 is hashed as 0xFFFFFFFFFFFFFFFF.
std::uint64_t widened(std::int64_t value) {
    return static_cast<std::uint64_t>(value);
}

Quorvel::Host::Interface* host() {
    return Quorvel::Host::getInterface();
}

// The fallback reaches only revision(), since ls(time, out) returns before this call when there is
// no host.
std::int16_t loopModeOf(Quorvel::Host::Interface* h, QvEntity track) {
    return h != nullptr ? h->getEnum(track, "loopMode") : kLoopHold;
}

} // namespace

std::vector<QvEntity> QvTrackFn::ls() const {
    std::vector<QvEntity> clips;
    Quorvel::Host::Interface* h = host();
    for (const QvEntity clip : Quorvel::Scene::findMembers(_track, kAnyClip, false)) {
        if (!Quorvel::Scene::isEnabled(clip) || Quorvel::Scene::isRemoved(clip))
            continue;
        if (h != nullptr && h->getBoolean(clip, "mute"))
            continue;
        clips.push_back(clip);
    }
    return clips;
}

std::vector<QvEntity> QvTrackFn::ls(double time) const {
    std::vector<QvEntity> clips;
    ls(time, clips);
    return clips;
}

void QvTrackFn::ls(double time, std::vector<QvEntity>& out) const {
    Quorvel::Host::Interface* h = host();
    if (h == nullptr)
        return;
    struct Span {
        QvEntity clip;
        std::int32_t start;
        std::int32_t end;
    };
    std::vector<Span> spans;
    // Taken over listed clips only, so a muted or disabled clip that starts later does not cut an
    // earlier one short.
    std::int32_t maxStart = std::numeric_limits<std::int32_t>::min();
    for (const QvEntity clip : ls()) {
        const Span span{clip, h->getInteger(clip, "start"), h->getInteger(clip, "end")};
        maxStart = std::max(maxStart, span.start);
        spans.push_back(span);
    }
    const std::int16_t loopMode = loopModeOf(h, _track);
    const bool animation = QvRegistry.valid(_track) && Quorvel::Archetypes::isarchetype(_track, kAnimationTrack);
    for (const Span& span : spans) {
        if (time < span.start)
            continue;
        if (time > span.end) {
            // With clips 0 to 10 and 20 to 30 on an animation track, time 15 lists nothing: the
            // first gives way to the later start and the second has not begun. At 35 the second
            // has the latest start, so the loop mode decides.
            if (animation && span.start < maxStart)
                continue;
            if (loopMode == kLoopNone) {
                std::ostringstream clip;
                clip << span.clip;
                Quorvel::Logging::get(QvLoggingName::kAnimSystem)
                    ->debug("Ignoring {} because of loop mode", clip.str());
                continue;
            }
        }
        out.push_back(span.clip);
    }
}

// The fold depends on order, so reordering the clips changes the result too. A missing value is
// folded as 0 rather than skipped, which keeps the sequence of fields the same for each clip.
std::uint64_t QvTrackFn::revision() const {
    Quorvel::Host::Interface* h = host();
    std::uint64_t seed = hashCombine(0, widened(loopModeOf(h, _track)));
    for (const QvEntity clip : Quorvel::Scene::findMembers(_track, kAnyClip, false)) {
        seed = hashCombine(seed, static_cast<std::uint32_t>(clip));
        seed = hashCombine(seed, Quorvel::Scene::isEnabled(clip) ? 0 : 1);
        seed = hashCombine(seed, Quorvel::Scene::isRemoved(clip) ? 1 : 0);
        seed = hashCombine(seed, h != nullptr && h->getBoolean(clip, "mute") ? 1 : 0);
        seed = hashCombine(seed, widened(h != nullptr ? h->getInteger(clip, "start") : 0));
        seed = hashCombine(seed, widened(h != nullptr ? h->getInteger(clip, "end") : 0));
        const auto* animation = QvRegistry.try_get<QvClipAnimation>(clip);
        seed = hashCombine(seed, animation != nullptr ? animation->version : 0);
        for (const QvEntity member : Quorvel::Scene::findMembers(clip, kAny, false))
            seed = hashCombine(seed, static_cast<std::uint32_t>(member));
    }
    return seed;
}
