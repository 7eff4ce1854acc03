// The solver kind: advances one simulation per evaluated frame. Its compute steps arrive with the solver.
#pragma once

#include "scene/archetype_base.h"

#include <cstdint>

namespace Quorvel {

class QvSolver final : public QvKindArchetype<kSolver> {
public:
    // A solver entity with its time record, settings and the three sample buffers, so that the scene's frame and
    // matrix operations work on every solver from its creation. Stand-in until the solver kind arrives: it adds the
    // rest of the solver's records and fills the settings from its properties.
    QvEntity create(const std::string& name) const override;

    // The solver's frame from the host's current time or index (never negative), with its time step, start frame,
    // start time and length stored in its time record. The solver entity must be valid.
    // For now a stand-in that gives frame 0 and stores nothing; the solver's own time computation replaces it.
    std::int32_t computeTime(QvEntity solver) const;
};

} // namespace Quorvel
