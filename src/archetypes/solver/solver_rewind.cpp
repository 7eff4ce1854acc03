// Stage 6 of the solver's frame step: going back to an earlier frame. Stand-in until the frame step is built: the
// simulation frame stays where it is.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

void _rewind(QvEntity, std::int32_t) {
    StandIns::reached("solver rewind", "Quorvel::_rewind");
}

} // namespace Quorvel
