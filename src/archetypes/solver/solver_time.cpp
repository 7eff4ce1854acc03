// Stage 1 of the solver's frame step: the frame from the host's time, and the time step, start and length of the
// playback range in the solver's time record.
//
// The frame is bounded here, before any stage stores anything at it: the step record grows to the frame and the
// buffers grow to it, so one host time far ahead would otherwise allocate for every frame up to it.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/context_records.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "scene/entity_state.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"

#include <spdlog/logger.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Quorvel {

namespace {

// A rate that is not above 0 would divide by zero into the time step and from there into every recorded pose.
double usablePlaybackRate(QvEntity solver, double rate) {
    if (rate > 0.0)
        return rate;
    Logging::get(QvLoggingName::kSolver)
        ->warn("Playback rate {} of {} is not above 0, 1 is used instead", rate, static_cast<std::uint32_t>(solver));
    return 1.0;
}

std::int32_t bounded(double frame) {
    if (!(frame > 0.0))
        return 0;
    return static_cast<std::int32_t>(std::min(frame, static_cast<double>(solverFrameBound())));
}

} // namespace

std::int32_t solverFrameBound() {
    std::int64_t bound = static_cast<std::int64_t>(kMaxFrameIndex);
    if (const auto* options = QvGlobals->ctx().find<QvOptionCache>(); options != nullptr && options->maxFrames2 > 0)
        bound = std::min<std::int64_t>(bound, options->maxFrames2);
    return static_cast<std::int32_t>(bound);
}

std::int32_t QvSolver::computeTime(QvEntity solver) const {
    const Host::Interface* host = Host::getInterface();
    const double hostTime = host->getTime(solver, "currentTime");
    const std::int32_t hostIndex = host->getInteger(solver, "currentIndex");

    const auto& application = QvGlobals->ctx().get<QvApplicationStateComponent>();
    const double rate = usablePlaybackRate(solver, application.playbackRate);
    const QvMode mode = Scene::getMode();

    std::int32_t frame = 0;
    if (Scene::isInitialised(solver)) {
        if (mode == kAnimateMode) {
            frame = bounded(hostIndex);
            const auto& time = QvRegistry.get<QvTimeComponent>(solver);
            if (time.currentIndex != hostIndex) {
                Logging::get(QvLoggingName::kSolver)
                    ->debug("Animate Mode currentIndex on {} follows the host attribute, from {} to {}, simulation "
                            "frame is {}.",
                            static_cast<std::uint32_t>(solver), time.currentIndex, hostIndex, time.simulationFrame);
                Scene::setCurrentIndex(static_cast<std::uint64_t>(frame), solver);
            }
        } else if (mode != kBuildMode) {
            // std::round rounds half away from zero; a time that is not a number gives frame 0.
            frame = bounded(std::round(rate * hostTime) - application.minFrame);
        }
    }

    auto& time = QvRegistry.get<QvTimeComponent>(solver);
    if (mode == kAnimateMode) {
        const float simulationRate =
            application.simulationRate > 0.0 ? static_cast<float>(application.simulationRate) : 1.0f;
        // A scale that is not a number fails the comparison and gives the smallest step too.
        const auto* live = QvGlobals->ctx().find<QvLiveManipulator>();
        const float liveScale = live != nullptr ? live->timeScale : QvLiveManipulator{}.timeScale;
        const float timeScale = liveScale > 0.0001f ? liveScale : 0.0001f;
        time.deltaTime = timeScale / simulationRate;
    } else {
        time.deltaTime = 1.0f / static_cast<float>(rate);
    }
    time.startFrame = application.minFrame;
    time.startTime = static_cast<double>(static_cast<float>(application.minFrame) / static_cast<float>(rate));
    time.frameCount = application.endFrame - application.minFrame;

    Scene::setCurrentFrame(frame, solver);
    return frame;
}

} // namespace Quorvel
