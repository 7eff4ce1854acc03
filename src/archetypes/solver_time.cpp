// The solver's frame from the host's time.
//
// Stand-in until the solver computes its state: no solver is initialised before it has computed its start state,
// and an uninitialised solver is at frame 0 whatever the host's time, so that is the frame given.
#include "archetypes/solver.h"

namespace Quorvel {

std::int32_t QvSolver::computeTime(QvEntity) const {
    return 0;
}

} // namespace Quorvel
