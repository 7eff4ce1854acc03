// The wall-clock time of each stage of a solver's frame step, kept on the solver entity since it was first
// computed: the frame step (archetypes/solver) begins a pass at each compute and marks the boundaries of its stages,
// the physics frame marks those of its own through its context (physics/bullet/solver_frame.h). One steady-clock
// read per boundary, none per body; the stages of a compute add up to its whole time (foundation/stage_times.h).
#pragma once

#include "foundation/stage_times.h"

#include <cstddef>
#include <cstdint>

// In the order a stepped frame runs them; a compute runs only those of its path.
enum class QvSolverStage : std::uint8_t {
    // The frame the solver computes, from the host's time.
    kTime,
    // The members' evaluation the solver pulls ("inputStart").
    kEvaluation,
    kAnimationFetch,
    kHostReads,
    // Rewind tracking and, when the scene is new, the world's rebuild.
    kWorldBuild,
    kPostProcessing,
    // The physics frame: its per-frame push, each substep's pushes (kinematic targets, drives, fields, fluids, live
    // mode, clusters, instruments) and world step (with the break test, the contact records and cluster breakage),
    // and the joint-force records after the last substep.
    kPush,
    kSubstepPushes,
    kWorldStep,
    kJointForces,
    kReadBack,
    // The step record, the simulated frame and the buffers' current index.
    kRecording,
    kCentresOfMass,
    // A frame at or before the simulated one: the physics restored and the recording rewound.
    kRestore,
    // The start state of frame 0 (or of an uninitialised solver).
    kStartState,
    kBlend,
    // What the compute does after the blend: the time record, the change flags, the evaluation marks.
    kFrameEnd,
    kCount,
};

inline constexpr std::size_t kQvSolverStageCount = static_cast<std::size_t>(QvSolverStage::kCount);

// The stages' names, as a benchmark or a profile prints them.
inline constexpr const char* kQvSolverStageNames[kQvSolverStageCount] = {
    "time",          "evaluation",    "animationFetch", "hostReads",   "worldBuild", "postProcessing",
    "push",          "substepPushes", "worldStep",      "jointForces", "readBack",   "recording",
    "centresOfMass", "restore",       "startState",     "blend",       "frameEnd",
};

struct QvSolverStageTimes : Quorvel::StageTimes<kQvSolverStageCount> {
    using StageTimes::end;
    using StageTimes::finish;
    using StageTimes::seconds;
    void end(QvSolverStage stage) { StageTimes::end(static_cast<std::size_t>(stage)); }
    void finish(QvSolverStage stage) { StageTimes::finish(static_cast<std::size_t>(stage)); }
    double seconds(QvSolverStage stage) const { return StageTimes::seconds(static_cast<std::size_t>(stage)); }
    std::uint64_t runsOf(QvSolverStage stage) const { return runs[static_cast<std::size_t>(stage)]; }
};
