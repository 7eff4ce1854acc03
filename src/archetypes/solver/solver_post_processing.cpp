// Stage 3 of the solver's frame step: members turned into physics records (groups, markers, clusters, joints,
// drives, limits, constraints, collision groups, instruments). Stand-ins until post-processing is built: no member
// gets a physics record.
#include "archetypes/solver/solver_archetype.h"

#include "foundation/stand_ins.h"

namespace Quorvel {

namespace {
constexpr std::string_view kPart = "solver post-processing";
} // namespace

void postProcessStartState(QvEntity) {
    StandIns::reached(kPart, "Quorvel::postProcessStartState");
}

void postProcessFrame(QvEntity, bool) {
    StandIns::reached(kPart, "Quorvel::postProcessFrame");
}

} // namespace Quorvel
