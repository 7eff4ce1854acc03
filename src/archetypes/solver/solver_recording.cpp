// Stage 5 of the solver's frame step: the step record of each simulated frame, the accumulated simulated time at
// its end and its step length in nominal frames. A step that jumps over frames gives each of them the same step.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "scene/frames.h"
#include "scene/modes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Quorvel {

void _recordStep(QvEntity solver, std::int32_t frame) {
    if (frame < 1)
        return;
    const double step = QvRegistry.get<QvSolverComponent>(solver).timeMultiplier * Scene::getDeltaTime(solver);
    const auto& application = QvGlobals->ctx().get<QvApplicationStateComponent>();
    const double rate = Scene::getMode() == kAnimateMode ? application.simulationRate : application.playbackRate;
    const double unit = rate > 1.0 ? 1.0 / rate : 1.0;

    auto& steps = QvRegistry.get<QvStepsComponent>(solver);
    const auto last = static_cast<std::size_t>(frame);
    if (last >= steps.times.size()) {
        steps.times.resize(last + 1, 0.0);
        steps.scales.resize(last + 1, 1.0f);
    }
    const std::int32_t first = std::clamp(QvRegistry.get<QvTimeComponent>(solver).simulationFrame + 1, 1, frame);
    for (auto i = static_cast<std::size_t>(first); i <= last; ++i) {
        steps.times[i] = steps.times[i - 1] + step;
        steps.scales[i] = static_cast<float>(step / unit);
    }
}

} // namespace Quorvel
