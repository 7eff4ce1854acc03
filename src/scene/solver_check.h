// The solver check of the entry points that act on a solver: valid (alive, not soft-removed) and of the solver
// kind. A refusal is a warning on the channel naming the entry point and the handle. Main thread only.
#pragma once

#include <quorvel/logging_types.h>
#include <quorvel/types.h>

namespace Quorvel::Boundary {

bool validSolver(QvLoggingName channel, const char* entry, QvEntity entity);

} // namespace Quorvel::Boundary
