// The per-solver centre-of-mass system as the solver keeps it: a registry component of every solver, made with the
// solver and flagged for a rebuild whenever the solver's markers change. The hierarchies it models and their update
// belong to the multibody system.
#pragma once

#include <quorvel/types.h>

namespace Quorvel {

struct QvComSystem {
    // The model must be rebuilt before its next update.
    bool needsReset{true};
    QvEntity solver{QvNull};
};

} // namespace Quorvel
