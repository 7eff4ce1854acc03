// The joint between a marker and its parent; pin, distance and fixed constraints carry one for their two ends too
// (for pin constraints and end effectors the child is the constrained marker).
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

struct QvJointComponent {
    // Null for a root without a world drive.
    QvEntity parent{QvNull};
    QvEntity child{QvNull};
    // The joint frame in the parent's and in the child's space.
    Quorvel::Math::Matrix4<double> parentFrame{};
    Quorvel::Math::Matrix4<double> childFrame{};
    // Parent and child do not collide.
    bool disableCollision{true};
    // The joint ignores the mass ratio.
    bool ignoreMass{false};
    // Set when the physics engine reports that the joint broke.
    bool broken{false};
    // Break factors, times the two bodies' mass over the scene scale; 0 or below never breaks.
    float breakForce{-1.0f};
    float breakTorque{-1.0f};
    // The animated joint holds the child to its animated pose relative to its parent; set by post-processing.
    bool animated{false};
};
