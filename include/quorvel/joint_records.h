// The records of fixed and distance constraints that animation samples freeze per frame. They are registry
// components of the constraint entities too. Packing compares arrays of them byte for byte, so the gaps alignment
// would leave are named paddingN fields, zero in every record.
#pragma once

#include <cstdint>

// Marks a fixed constraint; nothing changes its one flag.
struct QvFixedJointComponent {
    bool value{false};
};

// The distance settings the physics backend uses for a distance constraint.
struct QvDistanceJointComponent {
    // 0 from start, 1 minimum, 2 maximum, 3 custom.
    std::int16_t method{0};
    std::uint8_t padding0[2]{};
    float minimum{0.0f};
    float maximum{0.0f};
    // Factor on the limits.
    float scale{1.0f};
    // Rewritten every frame by the solver's post-processing.
    float stiffness{1000.0f};
    float damping{0.0f};
    float tolerance{10.0f};
};
