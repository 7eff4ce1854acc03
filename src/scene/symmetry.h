// The symmetry settings with which mirror partners of markers are found.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/scene_types.h>
#include <quorvel/values.h>

#include <cstdint>

struct QvSymmetry {
    float radius{1.0f};
    QvSymmetryAxis axis{kWorldX};
    Quorvel::Math::Vector3<double> source;
    Quorvel::Math::Vector3<double> center;
    QvBoundingBox bbox;
    std::int32_t matches{0};
    // The symmetry switch of the manipulator's tools; mirrors the option "manipulatorSymmetry" while it is on.
    bool enabled{false};
};
