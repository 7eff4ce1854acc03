// Stage 1 of the solver's frame step: the frame from the host's time.
//
// Stand-in until the solver computes its state: no solver is initialised before it has computed its start state,
// and an uninitialised solver is at frame 0 whatever the host's time, so that is the frame given.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

std::int32_t QvSolver::computeTime(QvEntity) const {
    StandIns::reached("solver frame step", "Quorvel::QvSolver::computeTime");
    return 0;
}

} // namespace Quorvel
