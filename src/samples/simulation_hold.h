// What a solver's simulation holds, for the destruction of members marked for later (Scene::destroy): the
// composition root registers it as the context's QvSimulationHold at start-up.
#pragma once

#include <quorvel/types.h>

namespace Quorvel::Samples {

// Whether the solver's simulation at its first frame still records the member: the frame being rebuilt reads it, so
// the member waits there for the solver's collection of members marked for destruction.
bool simulationHolds(QvEntity solver, QvEntity member);

} // namespace Quorvel::Samples
