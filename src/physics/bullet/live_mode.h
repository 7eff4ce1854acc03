// Live posing. In animate mode, while the solver is not running a recorded simulation, every substep replaces the
// user's physics settings with those of QvLiveManipulator: contacts may be ignored, compliant contacts (bodies' and
// the floor's) take the live stiffness and damping, free bodies that are neither masked nor frozen are damped,
// gravity is off. The per-frame pushes put back what live mode changes; the contact flag live mode puts back
// itself on the first substep after it ends, waking the bodies so that resting ones notice. Joint limits, the
// uniform live drive and world pins are the joint backend's and are applied through its hooks.
// Main thread only, between substeps.
#pragma once

#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

namespace Quorvel {

class PhysicsWorld;

namespace live_mode {

// held: per slot of the world, whether the body is masked or frozen this frame.
void updateLiveMode(QvEntity solver, PhysicsWorld& world, const QvAnimationSample& sample,
                    const std::vector<std::uint8_t>& held);

} // namespace live_mode

} // namespace Quorvel
