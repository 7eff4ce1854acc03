// Moving a scene's current index: the buffer work behind touchCurrentIndex and setCurrentIndex.
#include "scene/host/host.h"
#include "scene/frames.h"
#include "foundation/logging.h"
#include "scene/solver_records.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Quorvel::Scene {

namespace {

// Going forward fills the gap since the previous touch with that frame; going back retires what lies ahead.
void touch(QvPackedBuffer& buffer, std::uint64_t frame) {
    if (buffer.empty())
        return;
    const std::uint64_t stop = buffer.clamped(frame);
    const std::uint64_t start = buffer.touchIndex;
    if (stop < start) {
        for (std::uint64_t index = stop + 1; index < buffer.size(); ++index)
            buffer.setState(index, QvSampleState::kInactive);
    } else if (stop > start + 1) {
        for (std::uint64_t index = start + 1; index < stop; ++index)
            buffer.copy(start, index, QvSampleState::kCopied);
    }
    buffer.currentIndex = stop;
    buffer.touchIndex = stop;
}

} // namespace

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
        simulation.extend(frame + 1);
        output.extend(frame + 1);
    }
    touch(simulation, frame);
    touch(output, frame);
    records.time->currentIndex = static_cast<std::int32_t>(frame);
    return kSuccess;
}

QvStatus setCurrentIndex(std::uint64_t frame, QvEntity scene) {
    detail::SolverRecords records;
    if (!detail::findSolverRecords(scene, false, detail::kNeedsTime | detail::kNeedsBuffers, "setCurrentIndex",
                                   records))
        return kFailure;
    const std::uint64_t n = std::min(frame, records.simulation->size());
    records.simulation->currentIndex = records.simulation->clamped(n);
    records.output->currentIndex = records.output->clamped(n);
    // n is at most the buffer size, which the touch clamp keeps far below the 32-bit range.
    records.time->currentIndex =
        static_cast<std::int32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::int32_t>::max()));
    return kSuccess;
}

} // namespace Quorvel::Scene
