// Merging the duplicate vertices of a cooked convex piece, which the cooking emits once per polygon corner.
#pragma once

#include <quorvel/convex_mesh.h>

namespace Quorvel::Geometry {

// Vertices whose coordinates agree after rounding to multiples of 1e-6 become one; new vertices are numbered in the
// order the triangles, then the edges, then the hull polygons first reach them (a vertex no list reaches is
// dropped). Each new normal is the normalised sum of the merged ones (a zero sum stays zero). indices, lineIndices
// and convexIndices are remapped in order, convexPolyVerts and convexPlanes copied, hard is false.
// A malformed piece (an index outside the vertex list, or normals that are neither absent nor one per vertex)
// gives an empty piece.
QvConvexMeshComponent collapseConvexMeshComponent(const QvConvexMeshComponent& piece);

} // namespace Quorvel::Geometry
