// The per-frame push of a solver's frame: what the frame's animation sets in the world once, before its substeps
// (gravity and floor, each body's kinematic switch, gravity, damping and contact model, field forces unless they
// are pushed every substep, cluster and joint settings), and the plan of the frame that the substeps read, so that
// they walk arrays and never look an entity up. The substeps themselves are in substep_loop.cpp. Main thread only.
#pragma once

#include "physics/bullet/solver_frame.h"

#include <quorvel/sample_records.h>

namespace Quorvel {

// One drive of a sample: its entity and its settings.
using DriveEntry = QvSampleTable<QvDriveComponent>::value_type;

// Everything the frame pushes once, in this order: the frame starts from what its sample recorded (no contact warm
// start survives from the frame before), then the scene, the rigid settings, the plan of kinematic targets and
// fields, the fields unless they go every substep, the clusters, the joints, the mixed markers and instruments.
void pushFrame(const SolverFrame& frame);

// The planned field forces, once a frame or before every substep as the solver says.
void applyFields(const SolverFrame& frame);

} // namespace Quorvel
