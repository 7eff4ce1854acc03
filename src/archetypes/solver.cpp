// The solver kind's archetype object: what it gives each solver at creation, and its frame from the host's time.
//
// computeTime is a stand-in until the solver computes its state: no solver is initialised before it has computed
// its start state, and an uninitialised solver is at frame 0 whatever the host's time, so that is the frame given.
#include "archetypes/solver.h"

#include "archetypes/components/solver.h"
#include "samples/packed_buffer.h"
#include "foundation/registry/globals.h"

namespace Quorvel {

QvEntity QvSolver::create(const std::string& name) const {
    const QvEntity solver = QvKindArchetype<kSolver>::create(name);
    QvRegistry.emplace<QvTimeComponent>(solver);
    QvRegistry.emplace<QvSolverComponent>(solver);
    QvRegistry.emplace<QvAnimationBufferComponent>(solver);
    QvRegistry.emplace<QvSimulationBufferComponent>(solver);
    QvRegistry.emplace<QvOutputBufferComponent>(solver);
    return solver;
}

std::int32_t QvSolver::computeTime(QvEntity) const {
    return 0;
}

} // namespace Quorvel
