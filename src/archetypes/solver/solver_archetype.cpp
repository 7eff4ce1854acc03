// The solver kind's archetype object: what it gives each solver at creation.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/components/solver.h"
#include "foundation/registry/globals.h"
#include "samples/packed_buffer.h"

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

} // namespace Quorvel
