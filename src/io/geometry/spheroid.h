// Solid spheres as triangle meshes: positions, one unit outward normal per vertex and counter-clockwise triangles.
// Main thread or any thread; nothing is shared between calls.
#pragma once

#include <quorvel/mesh.h>

#include <cstdint>

namespace Quorvel::Geometry {

// The closed unit sphere with its poles at x = -1 (vertex 0) and x = 1 (the last vertex) and rings - 1 rings of
// `segments` vertices between them: 2 + (rings - 1) * segments vertices, 6 * segments * (rings - 1) indices.
// Fewer than 2 rings or 3 segments close no surface and give an empty mesh; so does a sphere of more than
// kMaximumSphereVertices vertices, which no drawing needs and whose memory could end the process.
inline constexpr std::uint64_t kMaximumSphereVertices = std::uint64_t{1} << 24;
QvMeshComponent Sphere3DSolid(std::uint32_t rings, std::uint32_t segments);

} // namespace Quorvel::Geometry
