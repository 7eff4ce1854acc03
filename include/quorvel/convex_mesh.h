// One cooked convex piece of a marker's collision geometry, as the physics backend reads it back for drawing and
// export. A marker keeps one per cooked piece, in cooking order.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>
#include <vector>

struct QvConvexMeshComponent {
    std::vector<Quorvel::Math::Vector3<double>> vertices;
    // One unit normal per vertex.
    std::vector<Quorvel::Math::Vector3<double>> normals;
    // Wireframe: two vertex indices per edge.
    std::vector<std::uint32_t> lineIndices;
    // Shaded surface: three vertex indices per triangle.
    std::vector<std::uint32_t> indices;
    // The piece comes from the marker's hard geometry rather than its input geometry.
    bool hard{false};
    // The hull polygons' vertex indices, polygon after polygon.
    std::vector<std::uint32_t> convexIndices;
    // The vertex count of each hull polygon.
    std::vector<std::uint32_t> convexPolyVerts;
    // One plane per polygon: normal x, y, z and distance.
    std::vector<Quorvel::Math::Vector4<double>> convexPlanes;
};
