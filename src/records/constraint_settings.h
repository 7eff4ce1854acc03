// The user-facing records of pin, distance and fixed constraints, which their start-state computations fill from
// the properties, and the tag that marks a pin. The records the physics backend builds joints from are the joint
// record (joint.h), the drive (body_records.h) and the distance and fixed records (joint_records.h).
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>

// Marks a pin constraint: the backend builds its joint on the pin path, live posing treats it as a pin.
struct QvPinJointComponent {};

// A pin's spring settings, before the solver's constraint multipliers.
struct QvPinJointUIComponent {
    float linearStiffness{1.0f};
    float linearDampingRatio{0.1f};
    float angularStiffness{1.0f};
    float angularDampingRatio{1.0f};
    Quorvel::Math::Vector3<float> linearStiffnessXYZ{1.0f, 1.0f, 1.0f};
    float angularStiffnessSwing{1.0f};
    float angularStiffnessTwist{1.0f};
    // The target translation is scaled by the parent's scale.
    bool useScale{false};
    // 0 animation, 1 simulation, 2 constrained location; kept for scene documents.
    std::int16_t userLocation{0};
};

// A distance constraint's spring settings and scale switches.
struct QvDistanceJointUIComponent {
    float stiffness{0.01f};
    float dampingRatio{0.5f};
    // The attachment offsets are scaled by each marker's scale.
    bool useScale{false};
    // The limits are scaled by the child marker's scale.
    bool useScaleForDistance{false};
};

// The fixed constraint's user-facing switch; nothing reads it.
struct QvFixedJointUIComponent {
    bool value{true};
};
