// Stage 5 of the solver's frame step: the step record of each simulated frame (accumulated time and step length).
// Stand-in until the frame step is built: nothing is recorded.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

void _recordStep(QvEntity, std::int32_t) {
    StandIns::reached("solver recording", "Quorvel::_recordStep");
}

} // namespace Quorvel
