// The solver kind: advances one simulation per evaluated frame. Its frame step is a pipeline with one file per
// stage in this folder, in the order a frame runs them:
//   solver_time.cpp             the frame from the host's time
//   solver_host_state.cpp       the solver's settings and state read from the host
//   solver_post_processing.cpp  members turned into physics records
//   solver_physics_step.cpp     one frame of physics and its read-back
//   solver_recording.cpp        the step record of each simulated frame
//   solver_rewind.cpp           going back to an earlier frame
//   solver_blend.cpp            simulation and animation blended into the output
// and solver_frame_step.cpp, which runs them: the start state, or the current state of a later frame, timing each
// stage as it ends (endStage). The kind's compute of "startState" is that frame step. The kind itself (creation,
// handlers, buffers) is solver_archetype.cpp; membership, culling, roots and default characters are
// solver_membership.cpp.
#pragma once

#include "records/solver_stage_times.h"
#include "scene/archetype_base.h"

#include <quorvel/sample_records.h>

#include <cstdint>

namespace Quorvel {

namespace Ecs {
class Registry;
}

// On updates of the members-changed flag: a solver's flag marks it dirty with changed members and sets its
// refresh mask, which the interface clears as it catches up.
void onMembersChanged(Ecs::Registry& registry, QvEntity entity);

class QvSolver final : public QvKindArchetype<kSolver> {
public:
    // Connects the handlers that turn buffer, membership and topology changes into dirty state; constructing the
    // object again (a restarted core) replaces them rather than doubling them.
    QvSolver();

    // A solver entity with every record the frame step, the scene operations and the renderer read, its physics
    // scene and its centre-of-mass system.
    QvEntity create(const std::string& name) const override;
    // Destroys the default characters the solver still holds; stale entries are skipped. Always kSuccess.
    QvStatus preDestructor(QvEntity entity) const override;
    // "startState": one frame step of the solver at the frame of the host's time, kSuccess. kIgnored for any other
    // property and for a removed solver.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;

    // The simulation and output buffers rebuilt to the scene's buffer size from the solver's current members,
    // after its members marked for destruction are destroyed. The animation buffer is left alone.
    void _onBufferChanged(QvEntity solver) const;
    // Numbers the solver's non-removed members that carry an order, 0, 1, 2, ... in scene order.
    void _updateOrderComponent(QvEntity solver) const;
    // Raises the drawable flag of every non-removed member.
    void _updateDrawableComponent(QvEntity solver) const;

    // The membership update: culling, drawables, order and the flags that make the next start state recompute
    // roots and rebuild the buffers.
    void _onMembersChanged(QvEntity solver) const;
    // The membership update when the solver's members-changed flag is set, which it then clears. Always kSuccess.
    QvStatus computeMembers(QvEntity solver) const;
    // Level-of-detail culling: every member loses its culled mark, then the markers whose level the solver's
    // excludes get it again.
    void _updateCulling(QvEntity solver) const;
    void _updateCulledComponent(QvEntity solver) const;
    // Each member marker's root: its topmost marker ancestor below the solver, null when its parent is the solver.
    void _onRootChanged(QvEntity solver) const;
    // One character per root marker with children that belongs to no character yet, replacing the ones made by
    // the previous call.
    void _updateDefaultCharacters(QvEntity solver) const;

    // The solver's frame from the host's current time or index, with its time step, start frame, start time and
    // length stored in its time record. Never negative and never above the frame bound (the buffers' last frame, or
    // the buffer limit option when it is lower), so that no later stage grows a list or a buffer past it. A
    // playback rate that is not above 0 counts as 1, with a warning. The solver entity must be valid.
    std::int32_t computeTime(QvEntity solver) const;

    // The frame step: the start state (frame 0 or less, or a solver not initialised yet) or the state of a later
    // frame. Both give kSuccess.
    QvStatus computeStartState(QvEntity solver) const;
    QvStatus computeCurrentState(QvEntity solver, std::int32_t frame) const;

    // The animation of the current frame into the animation buffer; on a rebuild, copied into the simulation.
    QvStatus _fetchAnimation(QvEntity solver) const;
    QvStatus _copyAnimationToSimulation(QvEntity solver, std::int32_t frame) const;

    // The output of a frame: the simulation blended with the animation by the solver's blend weight.
    QvStatus _blendOutput(QvEntity solver, std::int32_t frame) const;
    QvStatus _blendSimulationOutput(QvEntity solver, std::int32_t frame) const;
};

// The host's frame relative to the playback start, clamped to 0...100000: the animation buffer's index.
std::uint64_t animationFrame();

// The highest frame a solver computes: the buffers' last frame, or the buffer limit option when that is positive
// and lower.
std::int32_t solverFrameBound();

// The host reads of the frame step: what a start state reads once, what every frame reads, and what a rebuild reads
// of the solver's settings.
void _readPassiveStartStateFromHost(QvEntity solver);
void _readCurrentStateFromHost(QvEntity solver);
void _readActiveStartStateFromHost(QvEntity solver);

// Post-processing: every member of a rebuilt start state into its physics records, and the members that follow the
// animation each simulated frame (forward tells whether the frame is one not simulated yet).
void postProcessStartState(QvEntity solver);
void postProcessFrame(QvEntity solver, bool forward);

// One frame of physics, simulated and read back into the frame's simulation sample: the step to a frame not
// simulated yet (skipped frames flagged), its step record, the simulation frame and the centres of mass.
void stepPhysics(QvEntity solver, std::int32_t frame);
// A disabled solver's bodies follow the animation; the frame's sample and centres of mass are read back.
void followAnimation(QvEntity solver, std::int32_t frame);
// The solver's centre-of-mass system updated at the frame and read back into its simulation sample.
void updateCentresOfMass(QvEntity solver, std::int32_t frame);

// The accumulated time and step length of every frame up to frame.
void _recordStep(QvEntity solver, std::int32_t frame);

// The stage of the solver's frame step under way has ended (records/solver_stage_times.h): charged to it in the
// solver's stage times, when a compute is timing its frame.
void endStage(QvEntity solver, QvSolverStage stage);

// Whether the user is going back over simulated frames, and the simulation frame reached when going back began.
// Made on first use.
struct _IsRewinding {
    bool rewinding{false};
    std::int32_t frame{0};
};

// Going back to an earlier frame: the simulation frame and buffer indices moved to frame (not with the cache on or
// in animate mode, where the simulation frame stays).
void _rewind(QvEntity solver, std::int32_t frame);
// The rewind bookkeeping of one current-state computation from previous to frame: going back starts rewinding at
// the simulation frame reached; going forward again ends it with one QvSimulationResumedEvent.
void _trackRewinding(QvEntity solver, std::int32_t previous, std::int32_t frame, std::int32_t simulated);
// A rebuilt start state ends any rewinding, with QvSimulationResumedEvent {frame recorded, 0} sent always.
void _resumeFromStart(QvEntity solver);

// The output's children placed where the blended joint puts them on their parent, from entity down its
// hierarchy: each child's translation follows from its parent's output matrix and its joint frame interpolated
// towards its simulated place by blend. A child without a record in both samples is left as blended, with its
// subtree.
void _applyJointProjection(const QvSimulationSample& simulation, QvOutputSample& output, QvEntity entity, float blend);

} // namespace Quorvel
