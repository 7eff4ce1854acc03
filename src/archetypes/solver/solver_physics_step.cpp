// Stage 4 of the solver's frame step: one frame of physics through the physics facade, read back into the frame's
// simulation sample. Stand-in until the physics backend steps worlds: nothing is simulated.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

void stepPhysics(QvEntity, std::int32_t) {
    StandIns::reached("solver physics step", "Quorvel::stepPhysics");
}

} // namespace Quorvel
