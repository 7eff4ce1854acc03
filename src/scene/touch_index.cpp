// Moving a scene's current index: the buffer work behind touchCurrentIndex and setCurrentIndex.
#include "foundation/logging.h"
#include "records/solver_records.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/sample_buffer_calls.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Quorvel::Scene {

// The bound of the touch and of the buffers' own storing are one frame bound.
static_assert(kMaxTouchedFrame == kMaxFrameIndex);

QvStatus touchCurrentIndex(std::uint64_t frame, QvEntity scene) {
    detail::SolverRecords records;
    if (!detail::findSolverRecords(scene, false, detail::kNeedsTime | detail::kNeedsBuffers, "touchCurrentIndex",
                                   records))
        return kFailure;
    if (frame > kMaxTouchedFrame) {
        frame = kMaxTouchedFrame;
        if (Host::Interface* host = Host::getInterface())
            host->message("Huge simulation frame clamped to 1 million", QvLoggingLevel::kWarning);
        // The host may have changed the registry, which moves components.
        if (!detail::findSolverRecords(records.scene, false, detail::kNeedsTime | detail::kNeedsBuffers,
                                       "touchCurrentIndex", records))
            return kFailure;
    }
    QvSimulationBufferComponent& simulation = *records.simulation;
    QvOutputBufferComponent& output = *records.output;
    if (simulation.size() < frame + 1) {
        extendBuffer(simulation, frame + 1);
        extendBuffer(output, frame + 1);
    }
    touchBuffer(simulation, frame);
    touchBuffer(output, frame);
    records.time->currentIndex = static_cast<std::int32_t>(frame);
    return kSuccess;
}

QvStatus setCurrentIndex(std::uint64_t frame, QvEntity scene) {
    detail::SolverRecords records;
    if (!detail::findSolverRecords(scene, false, detail::kNeedsTime | detail::kNeedsBuffers, "setCurrentIndex",
                                   records))
        return kFailure;
    const std::uint64_t n = std::min(frame, records.simulation->size());
    records.simulation->currentIndex = clampedIndex(*records.simulation, n);
    records.output->currentIndex = clampedIndex(*records.output, n);
    // n is at most the buffer size, which the touch clamp keeps far below the 32-bit range.
    records.time->currentIndex =
        static_cast<std::int32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::int32_t>::max()));
    return kSuccess;
}

} // namespace Quorvel::Scene
