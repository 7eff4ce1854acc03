// The solver's frame step, which runs the stages of this folder: a start state (rebuilt, or kept from the cache)
// or the state of a later frame (cached playback, a step forward, a restore and rewind). The animation fetch and
// its copy into the simulation live here too: both state computations begin with them.
//
// Stand-ins until the frame step is built: nothing is computed, every computation reports kSuccess as the frame
// step always will, and the kind's compute is not yet routed here.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

namespace {
constexpr std::string_view kPart = "solver frame step";
} // namespace

QvStatus QvSolver::computeStartState(QvEntity) const {
    StandIns::reached(kPart, "Quorvel::QvSolver::computeStartState");
    return kSuccess;
}

QvStatus QvSolver::computeCurrentState(QvEntity, std::int32_t) const {
    StandIns::reached(kPart, "Quorvel::QvSolver::computeCurrentState");
    return kSuccess;
}

QvStatus QvSolver::_fetchAnimation(QvEntity) const {
    StandIns::reached(kPart, "Quorvel::QvSolver::_fetchAnimation");
    return kSuccess;
}

QvStatus QvSolver::_copyAnimationToSimulation(QvEntity, std::int32_t) const {
    StandIns::reached(kPart, "Quorvel::QvSolver::_copyAnimationToSimulation");
    return kSuccess;
}

} // namespace Quorvel
