// Solid spheres and capsules as triangle meshes around the X axis (positions, one outward normal per vertex and
// counter-clockwise triangles) and their line drawings. Their contracts are those of the exported declarations in
// <quorvel/geometry.h>. Main thread or any thread; nothing is shared between calls.
#pragma once

#include "io/geometry/mesh_limits.h"

#include <quorvel/geometry.h>
#include <quorvel/mesh.h>

#include <cstdint>

namespace Quorvel::Geometry {

// The largest mesh the spheroid builders make; a request for more gives the empty mesh.
inline constexpr std::uint64_t kMaximumSphereVertices = kMaximumBuiltVertices;

} // namespace Quorvel::Geometry
