// Stage 3 of the solver's frame step: the steps of post-processing (solver_post_steps.h) in the order each state
// computation needs them. A rebuilt start state prepares every member; a later frame of an enabled solver refreshes
// only what may be animated (behaviour and drives, constraint springs) and delivers the instrument events.
#include "archetypes/solver/solver_archetype.h"

#include "archetypes/solver/solver_post_steps.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "scene/frames.h"
#include "scene/modes.h"

namespace Quorvel {

void postProcessStartState(QvEntity solver) {
    PostProcess::Groups(solver);
    PostProcess::Markers(solver);
    PostProcess::Clusters(solver);
    PostProcess::Joints(solver);
    PostProcess::Drives(solver);
    PostProcess::Limits(solver);
    PostProcess::PinConstraints(solver);
    PostProcess::DistanceConstraints(solver);
    PostProcess::CollisionGroups(solver);
    // Instruments start over only when the start state is shown at a frame other than the one last computed, the
    // same condition under which the output's frames are set inactive.
    if (Scene::getSampleFrame(solver) != QvRegistry.get<QvTimeComponent>(solver).previousFrame)
        PostProcess::InstrumentsReset(solver);
}

void postProcessFrame(QvEntity solver, bool forward) {
    if (QvRegistry.get<QvSolverComponent>(solver).enabled) {
        PostProcess::Groups(solver);
        PostProcess::DistanceConstraints(solver);
        PostProcess::PinConstraints(solver);
        PostProcess::Instruments(solver, forward);
    } else if (Scene::getMode() == kAnimateMode) {
        // A disabled solver steps nothing, so the physics delivers no value changes: they all come from here.
        PostProcess::Instruments(solver, false);
    }
}

} // namespace Quorvel
