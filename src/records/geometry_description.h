// A marker's collision shape, placed in the marker's frame by an offset and an Euler rotation, and the spheres that
// draw a tapered capsule. A convex hull's extent comes from the marker's mesh list instead of the dimensions.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>

#include <cstdint>
#include <vector>

struct QvGeometryDescriptionComponent {
    // QvGeometryType.
    std::int16_t type{1};
    // Of capsules and cylinders.
    float length{1.0f};
    float radius{1.0f};
    // Of a tapered capsule.
    float radiusEnd{1.0f};
    // The most vertices of a cooked convex hull.
    std::int16_t vertexLimit{255};
    // Of a box.
    Quorvel::Math::Vector3<float> extents{1.0f, 1.0f, 1.0f};
    Quorvel::Math::Vector3<double> offset;
    // Euler angles x, y, z in radians, composed in rotationOrder.
    Quorvel::Math::Vector3<double> rotation;
    std::int16_t rotationOrder{0};
    // QvConvexDecomposition of a mesh shape.
    std::int16_t convexDecomposition{0};
    // Capsule and cylinder lengths run along y.
    bool capsuleLengthAlongY{true};
    // Vertex quantisation of the input mesh, 0..65535; 0 means none.
    std::int32_t inputGeometryQuantisedCount{0};
    bool inputGeometryCheckZeroAreaTriangles{false};
    bool cookInputGeometry{true};
};

struct QvTaperedPoint {
    Quorvel::Math::Vector3<double> position;
    double radius{0.0};
};

// Post-processing refills the points.
struct QvTaperedCapsuleComponent {
    std::vector<QvTaperedPoint> points;
    // Points per average radius along the capsule.
    std::int32_t resolution{2};
};

// The meshes of a marker's shape, one per piece, carried as a registry component of this exact type. Each mesh
// keeps its box in its first reserved array: the minimum corner, then the maximum corner.
using QvMeshList = std::vector<QvMeshComponent>;
