// The default playback operations: frames, time, rate and ranges live in the application state of the registry
// context. The absolute frame is the host's timeline frame, the relative frame counts from minFrame, and time is
// frames divided by the playback rate. Frame arithmetic is done in 64 bits and saturated to int, so extreme frames
// never overflow.
#include "foundation/context_records.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/host/host.h"
#include "scene/modes.h"
#include "scene/properties/property_block.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Quorvel::Host {

namespace {

QvApplicationStateComponent* findState() {
    return QvGlobals->ctx().find<QvApplicationStateComponent>();
}

int saturate(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A rate written into the record by other means (a file, a script) may still be unusable; dividing by it would put
// inf or NaN into the time that every solver and clip reads.
bool usableRate(double rate) {
    return std::isfinite(rate) && rate > 0.0;
}

} // namespace

QvStatus Interface::setPlaybackRange(int minFrame, int maxFrame, int startFrame, int endFrame) {
    QvApplicationStateComponent* state = findState();
    if (state == nullptr)
        return kFailure;
    // endFrame must reach startFrame + 10, which int cannot hold for the last few start frames.
    if (startFrame > std::numeric_limits<int>::max() - 10) {
        Logging::get(QvLoggingName::kHost)->warn("Playback range refused: start frame {} leaves no room", startFrame);
        return kFailure;
    }
    // The clamps below would turn a range given the wrong way round into ten frames after its end, and call that a
    // success: it is refused instead.
    if (endFrame < startFrame) {
        Logging::get(QvLoggingName::kHost)
            ->warn("Playback range refused: end frame {} is before start frame {}", endFrame, startFrame);
        return kFailure;
    }
    endFrame = std::max(endFrame, startFrame + 10);
    minFrame = std::max(minFrame, startFrame);
    minFrame = std::min(minFrame, endFrame - 1);
    maxFrame = std::min(maxFrame, endFrame);
    maxFrame = std::max(maxFrame, minFrame + 1);
    state->minFrame = minFrame;
    state->maxFrame = maxFrame;
    state->startFrame = startFrame;
    state->endFrame = endFrame;
    return kSuccess;
}

std::vector<int> Interface::getPlaybackRange() const {
    const QvApplicationStateComponent* state = findState();
    if (state == nullptr)
        return {0, 0, 0, 0};
    return {state->minFrame, state->maxFrame, state->startFrame, state->endFrame};
}

QvStatus Interface::setPlaybackRate(int hz) {
    QvApplicationStateComponent* state = findState();
    if (state == nullptr)
        return kFailure;
    if (hz <= 0) {
        Logging::get(QvLoggingName::kHost)->warn("Playback rate {} refused: it must be above 0", hz);
        return kFailure;
    }
    state->playbackRate = hz;
    return kSuccess;
}

int Interface::getPlaybackRate() const {
    const QvApplicationStateComponent* state = findState();
    if (state == nullptr || !std::isfinite(state->playbackRate))
        return 0;
    return saturate(static_cast<std::int64_t>(std::clamp(state->playbackRate, -2.0e9, 2.0e9)));
}

void Interface::setAbsoluteFrame(int frame) {
    QvApplicationStateComponent* state = findState();
    if (state == nullptr)
        return;
    state->currentFrame = frame;
    if (usableRate(state->playbackRate)) {
        state->currentTime = frame / state->playbackRate;
        const QvEntity time = Scene::findDefault(QvDefault::kTime);
        if (QvPropertyBlock* block = Properties::findBlock(time))
            block->setTime("currentTime", state->currentTime);
    } else {
        Logging::get(QvLoggingName::kHost)
            ->warn("Current time kept: playback rate {} is unusable", state->playbackRate);
    }
    const std::int64_t index = std::int64_t{frame} - state->minFrame;
    if (Scene::getMode() != kAnimateMode) {
        const QvEntity scene = Scene::findCurrentScene();
        if (scene != QvNull)
            setInteger(scene, "currentIndex", saturate(index), false);
    }
}

int Interface::getAbsoluteFrame() {
    const QvApplicationStateComponent* state = findState();
    return state != nullptr ? state->currentFrame : 0;
}

void Interface::setRelativeFrame(int frame) {
    const QvApplicationStateComponent* state = findState();
    if (state == nullptr)
        return;
    const std::int64_t absolute =
        frame < 0 ? std::int64_t{frame} + state->maxFrame + 1 : std::int64_t{frame} + state->minFrame;
    setAbsoluteFrame(saturate(absolute));
}

int Interface::getRelativeFrame() {
    const QvApplicationStateComponent* state = findState();
    if (state == nullptr)
        return 0;
    return saturate(std::int64_t{state->currentFrame} - state->minFrame);
}

double Interface::getAbsoluteTime() const {
    const QvApplicationStateComponent* state = findState();
    if (state == nullptr)
        return 0.0;
    if (!usableRate(state->playbackRate))
        return state->currentTime;
    return state->currentFrame / state->playbackRate;
}

} // namespace Quorvel::Host
