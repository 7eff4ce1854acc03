// The symmetry settings with which mirror partners of markers are found.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/values.h>

#include <cstdint>

enum QvSymmetryAxis : std::int32_t {
    kWorldX = 0,
    kWorldY = 1,
    kWorldZ = 2,
    kOriginX = 3,
    kOriginY = 4,
    kOriginZ = 5,
    // Use the axis stored in the settings.
    kSymmetryAxisLast = 6,
};

struct QvSymmetry {
    float radius{1.0f};
    QvSymmetryAxis axis{kWorldX};
    Quorvel::Math::Vector3<double> source;
    Quorvel::Math::Vector3<double> center;
    QvBoundingBox bbox;
    std::int32_t matches{0};
};
