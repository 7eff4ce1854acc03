/*
 * Reads solver settings and turns frame counts into seconds, keeping no state of its own. The
 * constraint scales are asked of the host by name, while the time multiplier comes from the
 * solver's registry component and the playback rate from the global context.
 */
#include "physics/gravity/gravity_settings.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "scene/host/host.h"

#include <quorvel/host_interface.h>

#include <limits>

namespace Quorvel::Gravity {

std::array<float, 4> readConstraintScale(QvEntity solver) {
    const Host::Interface* host = Host::getInterface();
    // With no host these match the defaults QvGravityFn::Impl gives its own four constraint
    // members.
    if (host == nullptr)
        return {10000.0f, 1000.0f, 100000.0f, 10000.0f};
    return {float(host->getScalar(solver, "linearConstraintStiffness")),
            float(host->getScalar(solver, "linearConstraintDamping")),
            float(host->getScalar(solver, "angularConstraintStiffness")),
            float(host->getScalar(solver, "angularConstraintDamping"))};
}

float frameTimeOf(QvEntity solver) {
    const auto* settings = QvRegistry.valid(solver) ? QvRegistry.try_get<QvSolverComponent>(solver) : nullptr;
    const float multiplier = settings != nullptr ? settings->timeMultiplier : 1.0f;
    const auto* state = QvGlobals->ctx().find<QvApplicationStateComponent>();
    // A multiplier of 0.5 at a rate of 25 gives 0.02 seconds per frame.
    const double rate = state != nullptr && state->playbackRate > 0.0 ? state->playbackRate : 1.0;
    return float(double(multiplier) / rate);
}

float wakeCounterOf(std::int32_t wakeCounter, float frameTime) {
    if (wakeCounter <= 1)
        return std::numeric_limits<float>::max();
    // A count of 4 at 0.04 seconds per frame gives 3 x 0.04 = 0.12 seconds.
    return float(wakeCounter - 1) * frameTime;
}

} // namespace Quorvel::Gravity
