// The solver kind: advances one simulation per evaluated frame. Its compute steps arrive with the solver.
#pragma once

#include "scene/archetype_base.h"

#include <cstdint>

namespace Quorvel {

class QvSolver final : public QvKindArchetype<kSolver> {
public:
    // The solver's frame from the host's current time or index (never negative), with its time step, start frame,
    // start time and length stored in its time record. The solver entity must be valid.
    std::int32_t computeTime(QvEntity solver) const;
};

} // namespace Quorvel
