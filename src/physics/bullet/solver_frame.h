// The context of one solver frame in the backend: what simulate finds once, before the frame's push, and hands to
// every stage of the frame (the push, each substep's pushes and step, the joint-force records), so that no stage
// looks the solver up again. It lives for one call of simulate; what outlives the frame stays in the solver's
// records (the plan in QvFramePushState, the stage times in QvSolverStageTimes). The records are held by reference
// and read where they are used, as the stages read them before.
#pragma once

#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/physics_world.h"

#include "records/solver_drawable.h"
#include "records/solver_frame_state.h"
#include "records/solver_stage_times.h"

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>

struct QvSolverComponent;
struct QvSolverUIComponent;

namespace Quorvel {

struct SolverFrame {
    QvEntity solver{QvNull};
    const QvSolverComponent& settings;
    const QvSolverUIComponent& ui;
    // Null when the solver draws nothing.
    const QvSolverDrawableComponent* drawable{nullptr};
    PhysicsWorld& world;
    // The animation sample of the frame and of the frame before (null at the first frame).
    const QvAnimationSample& current;
    const QvAnimationSample* previous{nullptr};
    QvFramePushState& plan;
    ForceMode forceMode{ForceMode::kForce};
    // The frame's substeps, each h seconds long and a fraction f of the frame (single precision, as 1 / n).
    std::uint32_t substeps{0};
    double h{0.0};
    double f{0.0};
    // Null outside a timed frame step (simulate called by itself): nothing is timed then.
    QvSolverStageTimes* times{nullptr};

    void endStage(QvSolverStage stage) const {
        if (times != nullptr)
            times->end(stage);
    }
    // Whether the frame ends with constraint-force records.
    bool recordsJointForces() const { return drawable != nullptr && drawable->drawContacts; }
};

} // namespace Quorvel
