// The per-solver centre-of-mass system as the solver keeps it: a registry component of every solver, made with the
// solver and flagged for a rebuild whenever the solver's markers change. The hierarchies it models and their update
// belong to the multibody system, which defines the two operations below (com_system.cpp).
#pragma once

#include <quorvel/types.h>

#include <cstdint>

namespace Quorvel {

struct QvComSystem {
    // The model must be rebuilt before its next update.
    bool needsReset{true};
    QvEntity solver{QvNull};

    // The solver's centres of mass recomputed from its simulation sample at the frame, the model rebuilt first when
    // flagged. Not built yet: a stand-in that computes nothing and gives kSuccess.
    QvStatus update(std::int32_t frame);
    // The computed centres of mass written into the solver's simulation sample at the frame. Not built yet: a
    // stand-in that writes nothing and gives kSuccess.
    QvStatus fetch(std::int32_t frame);
};

} // namespace Quorvel
