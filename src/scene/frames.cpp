/*
 * Reads and moves the frame counters in a solver's time record, and derives from them how much
 * time and how many substeps a step covers. The records come from findSolverRecords, and a setter
 * writes only after every record it asked for was found, so a refused scene keeps its counters.
 * The plain getters share readTime. The setters tell others what changed, through a GraphContext
 * event or by touching the sample buffers. Listeners may change the registry, so a reference into
 * the time record must not be used once an event has been triggered.
 */
#include "scene/frames.h"

#include "foundation/graph/graph_context.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/solver_records.h"
#include "scene/modes.h"
#include "scene/names.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Quorvel::Scene {

namespace {

using detail::findSolverRecords;
using detail::kNeedsSettings;
using detail::kNeedsTime;
using detail::SolverRecords;

// Passing true lets a null scene stand for the current one. A refusal reads as 0, so a caller
// cannot tell it from a counter that really is 0.
template <class Read> std::int32_t readTime(QvEntity scene, const char* operation, Read read) {
    SolverRecords records;
    return findSolverRecords(scene, true, kNeedsTime, operation, records) ? read(*records.time) : 0;
}

} // namespace

std::int32_t getCurrentFrame(QvEntity scene) {
    return readTime(scene, "getCurrentFrame", [](const QvTimeComponent& time) { return time.currentFrame; });
}

std::int32_t getSimulationFrame(QvEntity scene) {
    return readTime(scene, "getSimulationFrame", [](const QvTimeComponent& time) { return time.simulationFrame; });
}

std::int32_t getSimulationFrameTarget(QvEntity scene) {
    return readTime(scene, "getSimulationFrameTarget",
                    [](const QvTimeComponent& time) { return time.simulationFrameTarget; });
}

std::int32_t getCurrentIndex(QvEntity scene) {
    return readTime(scene, "getCurrentIndex", [](const QvTimeComponent& time) { return time.currentIndex; });
}

std::int32_t getSampleFrame(QvEntity scene) {
    // The mode is asked without naming a scene, so the same mode picks the counter whichever scene
    // is read.
    const bool animating = getMode() == kAnimateMode;
    return readTime(scene, "getSampleFrame", [animating](const QvTimeComponent& time) {
        return animating ? time.currentIndex : time.currentFrame;
    });
}

std::int32_t getStartFrame() {
    return readTime(QvNull, "getStartFrame", [](const QvTimeComponent& time) { return time.startFrame; });
}

namespace {

// A realistic step over a jump of many frames simulates no more than this many frames' time, so that one call
// does a bounded amount of work: a scrub across the timeline is no reason to step the world for half an hour.
constexpr std::int64_t kMostFramesInOneStep = 16;
// Nor does one frame ask for more substeps than this.
constexpr std::uint64_t kMostSubstepsInOneFrame = 4096;

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kSolver);
}

} // namespace

double getDeltaTime(QvEntity scene) {
    SolverRecords records;
    if (!findSolverRecords(scene, false, kNeedsTime | kNeedsSettings, "getDeltaTime", records))
        return 0.0;
    const QvTimeComponent& time = *records.time;
    if (getMode() != kAnimateMode && records.settings->timeMethod == 1) {
        const auto elapsed = static_cast<float>(time.currentTime - time.previousTime);
        // The cap needs a positive time step; with a step of 0 or less the elapsed time is
        // returned uncapped. With a step of 0.25, 16 frames make 4.0: a jump of 100 frames (25.0)
        // is cut to 4.0, while 3 frames give 0.75.
        const auto longest = static_cast<float>(double(kMostFramesInOneStep) * time.deltaTime);
        return longest > 0.0f && elapsed > longest ? longest : elapsed;
    }
    return time.deltaTime;
}

std::uint32_t getSubsteps(QvEntity scene) {
    SolverRecords records;
    if (!findSolverRecords(scene, false, kNeedsTime | kNeedsSettings, "getSubsteps", records))
        return 0;
    const std::uint64_t substeps = records.settings->substeps;
    std::uint64_t total = substeps;
    if (records.settings->timeMethod != 0) {
        // In 64 bits: the previous frame starts at the largest 32-bit value, and the product may not fit either.
        const std::int64_t jumped = std::int64_t{records.time->currentFrame} - records.time->previousFrame;
        // The lower bound makes a repeated frame, a jump back and the huge initial previous frame
        // all count as one frame. With 8 substeps, going from frame 10 to 13 gives 3 * 8 = 24, and
        // from 10 to 110 gives 16 * 8 = 128.
        const std::int64_t advanced = std::clamp<std::int64_t>(jumped, 1, kMostFramesInOneStep);
        // The cut above applies in every mode; only the message is left out in kAnimateMode.
        if (jumped > kMostFramesInOneStep && getMode() != kAnimateMode)
            log().warn("{} jumped {} frames; simulating the time of {}", getName(records.scene), jumped,
                       kMostFramesInOneStep);
        total = substeps * static_cast<std::uint64_t>(advanced);
    }
    // Applied last, so it bounds a large substep setting as well as a long jump: 300 substeps over
    // 16 frames ask for 4800 and get 4096. It also guarantees that the narrowing to 32 bits below
    // loses nothing.
    if (total > kMostSubstepsInOneFrame) {
        log().warn("{} asked for {} substeps in one frame; taking {}", getName(records.scene), total,
                   kMostSubstepsInOneFrame);
        total = kMostSubstepsInOneFrame;
    }
    return static_cast<std::uint32_t>(total);
}

QvStatus setCurrentFrame(std::int32_t frame, QvEntity scene) {
    SolverRecords records;
    if (!findSolverRecords(scene, true, kNeedsTime | kNeedsSettings, "setCurrentFrame", records))
        return kFailure;
    QvTimeComponent& time = *records.time;
    // Kept before the write, because it decides below whether this call really returns to the
    // start.
    const std::int32_t previous = time.currentFrame;
    if (frame > 0) {
        time.currentFrame = frame;
        time.currentTime = static_cast<float>(frame) * time.deltaTime;
        return kSuccess;
    }
    time.currentFrame = 0;
    time.currentTime = 0.0;
    if (previous == 0)
        return kSuccess;
    if (records.settings->cacheMethod != 0 && time.simulationFrame > 0)
        return kSuccess;
    // The frame and time already read 0 when listeners run. The event names records.scene because
    // the parameter may be null, meaning the current scene.
    GraphContext::trigger(QvReturnToStartFrameEvent{records.scene});
    return kSuccess;
}

QvStatus setSimulationFrame(std::int32_t frame, QvEntity scene) {
    SolverRecords records;
    // The buffers are asked for here, although only touchCurrentIndex works on them, so that a
    // solver without them is refused before its simulation frame changes.
    if (!findSolverRecords(scene, true, kNeedsTime | detail::kNeedsBuffers, "setSimulationFrame", records))
        return kFailure;
    if (frame == records.time->simulationFrame)
        return kIgnored;
    // Stored as given, so -3 stays -3 in the record while index 0 is touched.
    records.time->simulationFrame = frame;
    // A negative frame read as an unsigned index would be a huge one and fill the buffers up to the clamp.
    return touchCurrentIndex(static_cast<std::uint64_t>(std::max(frame, 0)), records.scene);
}

QvStatus setSimulationFrameTarget(std::int32_t frame, QvEntity scene) {
    SolverRecords records;
    if (!findSolverRecords(scene, true, kNeedsTime, "setSimulationFrameTarget", records))
        return kFailure;
    const QvTimeComponent& time = *records.time;
    if (frame == time.simulationFrameTarget)
        return kIgnored;
    // The record still holds the old target while listeners run; the new one reaches them only
    // through the event. At simulation frame 10 with target 50, a new target of 30 sends 10, 50,
    // 30. At frame 50 the old target was already reached, so nothing is sent.
    if (time.simulationFrameTarget > time.simulationFrame)
        GraphContext::trigger(
            QvSimulationRetargetedEvent{records.scene, time.simulationFrame, time.simulationFrameTarget, frame});
    // Listeners may have changed the registry, which moves components.
    if (auto* current = QvRegistry.try_get<QvTimeComponent>(records.scene))
        current->simulationFrameTarget = frame;
    return kSuccess;
}

} // namespace Quorvel::Scene
