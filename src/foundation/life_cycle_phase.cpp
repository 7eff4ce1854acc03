#include "foundation/life_cycle_phase.h"

namespace Quorvel {

std::atomic<Phase>& lifeCyclePhase() noexcept {
    // Never destroyed: entry points may still ask for the phase while the process exits.
    static auto* phase = new std::atomic<Phase>(Phase::kNotStarted);
    return *phase;
}

} // namespace Quorvel
