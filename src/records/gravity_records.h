// What a gravity job needs of the solver's post-processing, which lives above the physics: the composition root
// puts the two steps into the registry context at start-up. Without them a job refuses to begin.
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/types.h>

struct QvGravitySolverSteps {
    // Resolves every enabled marker's behaviour from its group and recomputes its drive.
    void (*groups)(QvEntity solver){nullptr};
    // The marker's drive for a linear and an angular value, with its group's and the solver's multipliers.
    void (*driveOf)(QvEntity solver, QvEntity marker, float linear, float angular, QvDriveComponent& drive){nullptr};
};
