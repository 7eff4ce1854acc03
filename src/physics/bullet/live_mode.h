// Live posing. In animate mode, while the solver is not running a recorded simulation, every substep replaces the
// user's physics settings with those of QvLiveManipulator: contacts may be ignored, joint limits lifted (limited
// axes become free), compliant contacts (bodies' and the floor's) take the live stiffness and damping, free bodies
// that are neither masked nor frozen are damped, gravity is off, the angular drives of joints to a body become one
// uniform acceleration drive (joints to the world lose theirs) and pins to the world let go. The per-frame and
// per-substep pushes put back gravity, damping, materials and drives; the contact flag and the limits live mode
// puts back itself on the first substep after it ends, waking the bodies so that resting ones notice.
// Main thread only, between substeps.
#pragma once

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

struct QvSolverComponent;

namespace Quorvel {

class PhysicsWorld;

namespace live_mode {

// For the world of the solver of these settings; held: per slot of the world, whether the body is masked or frozen
// this frame.
void updateLiveMode(const QvSolverComponent& settings, PhysicsWorld& world, const QvAnimationSample& sample,
                    const std::vector<std::uint8_t>& held);

} // namespace live_mode

} // namespace Quorvel
