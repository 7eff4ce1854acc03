// The settings of the whole-body controller of one character, copied from the character's properties by its
// "startState", and the flag that tells the solver the character's physics changed. The multibody system reads
// substeps to divide its time step.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>

struct QvCharacterDescriptionComponent {
    std::int32_t substeps{2};
    // Seconds per iteration; the template's value, so that a character reads the same before its first compute.
    double maxTime{0.01};
    std::int32_t maxIterations{100};
    double directTrackingTaskWeight{0.001};
    double directTrackingTaskWeightExternal{1.0};
    double directTrackingTaskWeightControllable{10.0};
    double directTrackingTaskWeightFeet{0.001};
    double directTrackingTaskKp{10.0};
    double directTrackingTaskKd{10.0};
    double comAccelerationTaskWeight{100.0};
    bool enableExternalForces{false};
    // 0 manual, 1 automatic.
    std::int16_t comTargetType{1};
    double balanceTrackRatio{0.5};
    bool comIgnoreHeight{true};
    Quorvel::Math::Vector3<double> comManualTarget;
    Quorvel::Math::Vector3<double> comKp{20.0, 20.0, 20.0};
    Quorvel::Math::Vector3<double> comKd{8.0, 8.0, 8.0};
};

namespace Quorvel {

// Raised by the character's creation; the solver's marker post-processing raises and consumes it afterwards.
struct QvCharacterPhysicsChangedComponent {
    bool value{false};
};

} // namespace Quorvel
