/*
 * Works out how many frames a buffer needs from the frame range and the option cap, using default
 * records when the context holds none.
 */
#include "foundation/context_records.h"
#include "scene/host/option_cache.h"
#include "scene/frames.h"
#include "foundation/registry/globals.h"

#include <algorithm>
#include <cstdint>

namespace Quorvel::Scene {

// The range is the enclosing one, startFrame..endFrame, not the minFrame..maxFrame that plays.
std::uint64_t getBufferSize() {
    const auto* found = QvGlobals->ctx().find<QvApplicationStateComponent>();
    const QvApplicationStateComponent state = found != nullptr ? *found : QvApplicationStateComponent{};
    // Both ends count, so 1..120 gives 120; a reversed range gives 1 below. A cap of 0 or less
    // means no cap.
    const std::int64_t range = std::int64_t{state.endFrame} - state.startFrame + 1;
    const std::uint64_t frames = range < 1 ? 1 : static_cast<std::uint64_t>(range);
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    const std::int32_t cap = options != nullptr ? options->maxFrames2 : QvOptionCache{}.maxFrames2;
    return cap > 0 ? std::min(frames, static_cast<std::uint64_t>(cap)) : frames;
}

} // namespace Quorvel::Scene
