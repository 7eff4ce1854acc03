// An entity's shape: its type and dimensions, placed in the entity's frame by an offset and a rotation. A convex
// hull's extent comes from the entity's mesh list instead of the dimensions.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>
#include <quorvel/values.h>

#include <cstdint>
#include <vector>

struct QvGeometryDescriptionComponent {
    // 0 box, 1 sphere, 2 capsule, 3 cylinder, 4 convex hull, 5 plane; further types after.
    std::uint16_t type{0};
    float length{0.0f};
    float radius{0.0f};
    Quorvel::Math::Vector3<float> extents;
    Quorvel::Math::Vector3<double> offset;
    QvEulerRotation rotation;
};

// The meshes of a convex-hull shape, carried as a registry component of this exact type. Each mesh keeps its box in
// its first reserved array: the minimum corner, then the maximum corner.
using QvMeshList = std::vector<QvMeshComponent>;
