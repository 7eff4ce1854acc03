// The state one frame step of a solver keeps on the solver entity between its stages and from frame to frame: what
// the frame fetches from the registry, pushes into the world, steps and reads back. Each record is plain data,
// filled in one pass by the stage named beside it and read by the later ones; none caches what another record or
// the registry already holds. The Bullet backend keeps two more on the solver, not yet moved here:
// FrameStepScratch (physics/bullet/frame_push.h: the frame's kinematic targets, fields, drives, mixed markers and
// instrument deliveries, by body and joint slot) and FetchScratch (physics/bullet/read_back.cpp: the simulation
// sample and its recorded bodies by slot).
#pragma once

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <vector>

// The animation fetch (archetypes/solver/solver_frame_step.cpp): the animation sample of the frame, filled from the
// solver's members and the animation, then packed into the animation buffer. Kept on the solver so that its tables
// are rewritten in place and a frame with the members of the last one allocates nothing.
struct QvAnimationFetchState {
    QvAnimationSample sample;
    // The members the last fetch met, sorted: a member missing from the next walk loses its entries.
    std::vector<QvEntity> members;
};
