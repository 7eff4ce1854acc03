// The records of one solver that the frame operations work on, found and checked once per call. A scene that is
// not a live solver, or a solver without a record the operation needs, is refused with a warning on the Scene
// channel naming the operation, so that no operation reads a component that is not there.
#pragma once

#include "records/packed_buffer.h"
#include "records/solver.h"

#include <quorvel/types.h>

namespace Quorvel::Scene::detail {

enum SolverNeeds : unsigned {
    kNeedsTime = 1,
    kNeedsSettings = 2,
    kNeedsBuffers = 4,
};

// Pointers to the records that were asked for; the others are null. Valid until the registry next changes.
struct SolverRecords {
    QvEntity scene{QvNull};
    QvTimeComponent* time{nullptr};
    QvSolverComponent* settings{nullptr};
    QvSimulationBufferComponent* simulation{nullptr};
    QvOutputBufferComponent* output{nullptr};
};

// A null scene stands for the current scene when currentForNull is set. False, after the warning, on refusal.
bool findSolverRecords(QvEntity scene, bool currentForNull, unsigned needs, const char* operation, SolverRecords& out);

} // namespace Quorvel::Scene::detail
