// Stage 6 of the solver's frame step: going back to an earlier frame, and the bookkeeping that tells listeners
// when a rewound solver simulates again (QvSimulationResumedEvent, heard by scripts as "simulationResumed").
#include "archetypes/solver/solver_archetype.h"

#include "foundation/registry/globals.h"
#include "records/core_event_records.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "samples/sampler.h"
#include "scene/frames.h"
#include "scene/host/emit.h"
#include "scene/modes.h"

#include <algorithm>
#include <cstdint>

namespace Quorvel {

namespace {

_IsRewinding& rewindingOf(QvEntity solver) {
    return QvRegistry.get_or_emplace<_IsRewinding>(solver);
}

} // namespace

void _rewind(QvEntity solver, std::int32_t frame) {
    if (QvRegistry.get<QvSolverComponent>(solver).cacheMethod != 0 || Scene::getMode() == kAnimateMode)
        return;
    Scene::setSimulationFrame(frame, solver);
    Scene::touchCurrentIndex(static_cast<std::uint64_t>(std::max(frame, 0)), solver);
    auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    if (!animation.empty())
        Sampler::touch(animation, animationFrame());
}

void _trackRewinding(QvEntity solver, std::int32_t previous, std::int32_t frame, std::int32_t simulated) {
    _IsRewinding& record = rewindingOf(solver);
    if (previous < frame && record.rewinding) {
        record.rewinding = false;
        // Listeners may change the registry; the record is not read again.
        QvEmit<QvSimulationResumedEvent>(record.frame, frame);
    } else if (previous > frame && !record.rewinding) {
        record.rewinding = true;
        record.frame = simulated;
    }
}

void _resumeFromStart(QvEntity solver) {
    _IsRewinding& record = rewindingOf(solver);
    const std::int32_t from = record.frame;
    record.rewinding = false;
    QvEmit<QvSimulationResumedEvent>(from, 0);
}

} // namespace Quorvel
