// Solid spheres and capsules as triangle meshes around the X axis: positions, one outward normal per vertex and
// counter-clockwise triangles. Their contracts are those of the exported declarations in <quorvel/geometry.h>.
// Main thread or any thread; nothing is shared between calls.
#pragma once

#include <quorvel/geometry.h>
#include <quorvel/mesh.h>

#include <cstdint>

namespace Quorvel::Geometry {

// The largest mesh the spheroid builders make; a request for more gives the empty mesh.
inline constexpr std::uint64_t kMaximumSphereVertices = std::uint64_t{1} << 24;

} // namespace Quorvel::Geometry
