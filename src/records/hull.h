// The convex hull of one cooked piece as the hull users read it (fluid shapes, overlap volumes): its vertices,
// one plane per polygon, and the polygons as a vertex count followed by that many vertex indices. A marker keeps
// one per cooked piece, in the order of its cooked meshes.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>
#include <vector>

namespace Quorvel {

struct QvHullComponent {
    std::vector<Math::Vector3<double>> vertices;
    std::vector<Math::Vector4<double>> planes;
    std::vector<std::uint32_t> polygons;
};
using QvHullList = std::vector<QvHullComponent>;

} // namespace Quorvel
