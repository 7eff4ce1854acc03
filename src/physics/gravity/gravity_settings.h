// The solver settings a gravity job reads when it begins, shared with the revision hash of shown results: the four
// constraint scales that multiply pin, attachment and angular constraint drives.
#pragma once

#include <quorvel/types.h>

#include <array>
#include <cstdint>

namespace Quorvel::Gravity {

// The solver's "linearConstraintStiffness", "linearConstraintDamping", "angularConstraintStiffness" and
// "angularConstraintDamping", in that order, through the host's scalar getter.
std::array<float, 4> readConstraintScale(QvEntity solver);

// Seconds simulated per frame: "timeMultiplier" over the playback rate (a rate that is not positive counts as 1).
float frameTimeOf(QvEntity solver);

// Seconds a released body stays awake: the largest float for a "wakeCounter" of 1 or less, else one frame time for
// every count above the first.
float wakeCounterOf(std::int32_t wakeCounter, float frameTime);

} // namespace Quorvel::Gravity
