// The solver kind: advances one simulation per evaluated frame. Its compute steps arrive with the solver.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvSolver final : public QvKindArchetype<kSolver> {};

} // namespace Quorvel
