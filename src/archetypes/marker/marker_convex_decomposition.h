// A marker's mesh split into convex pieces, and the cooked hulls packed into one mesh and back. Pieces are appended
// to the marker's QvMeshList with their vertices in the marker's frame (scaled), their hard flag and a tight
// bounding box (reserved0: minimum corner, then maximum corner); pieces read back from a packed mesh also carry
// their indices and their hull polygons (reserved3 polygon vertex indices, reserved4 polygon sizes, reserved5
// planes), which the physics backend cooks without computing the hull again. Main thread only.
#pragma once

#include "records/geometry_description.h"

#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

namespace Quorvel {

// The mesh source component's vertices, placed by the marker's scale times the source's matrix, split as the
// marker's shape says: whole (Off, or a mesh without indices), into connected islands of more than 3 vertices, or
// automatically into at most the shape's vertex limit per piece (a mesh that is its own convex hull is that hull,
// isConvexSurface). The source's indices must all lie below its vertex count (computeMeshState drops every triangle
// that breaks this).
template <class Source> void computeMeshComponents(QvEntity marker, bool hard);
// Whether every vertex of the mesh lies on one side of each triangle's plane (within a ten-millionth of the mesh's
// size), so that the mesh is its own convex hull: a mesh with a dent, an index past its vertices, fewer than four
// triangles or no volume is not.
bool isConvexSurface(const std::vector<Math::Vector3d>& vertices, const std::vector<std::uint32_t>& indices);

// kFailure, leaving the mesh alone, when the marker has no cooked hulls.
QvStatus composeOutputGeometry(QvEntity marker, QvMesh& mesh);
// Appends the pieces the mesh packs; kFailure, with the reason logged, when it packs none. Broken polygon data loses
// only the polygons.
QvStatus decomposeOutputGeometry(QvEntity marker, const QvMesh& mesh);

} // namespace Quorvel
