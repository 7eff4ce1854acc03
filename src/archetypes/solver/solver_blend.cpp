// Stage 7 of the solver's frame step: the simulation and the animation blended into the output the host reads.
// Stand-ins until the sample buffers and packing are built: the output buffer is left as it is.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

namespace {
constexpr std::string_view kPart = "solver output blend";
} // namespace

QvStatus QvSolver::_blendOutput(QvEntity solver, std::int32_t frame) const {
    StandIns::reached(kPart, "Quorvel::QvSolver::_blendOutput");
    return _blendSimulationOutput(solver, frame);
}

QvStatus QvSolver::_blendSimulationOutput(QvEntity, std::int32_t) const {
    StandIns::reached(kPart, "Quorvel::QvSolver::_blendSimulationOutput");
    return kSuccess;
}

} // namespace Quorvel
