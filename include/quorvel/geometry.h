// The exported built-in meshes and the convex-piece clean-up. They need no running core, keep no state and never
// fail.
#pragma once

#include <quorvel/convex_mesh.h>
#include <quorvel/export.h>
#include <quorvel/mesh.h>

// count points evenly on the unit arc from -angle to +angle in the plane x = 0, as vertices without indices. No
// points for a count of 0 or less, nor for more than 2^24; one point, (0, 1, 0), for a count of 1.
QV_EXPORT QvMesh QvGeometryArcLineStrip(double angle, int count);
// The closed unit sphere with its poles at x = -1 and x = 1: 2 + (rings - 1) * segments vertices and
// 6 * segments * (rings - 1) triangle indices, counter-clockwise seen from outside. An empty mesh for fewer than 2
// rings or 3 segments, which make no closed surface, and for more than 2^24 vertices, which no drawing needs.
QV_EXPORT QvMesh QvGeometrySphere(int rings, int segments);
// The cube from -0.5 to 0.5: eight vertices (the +Z face's four counter-clockwise from (-0.5, -0.5, 0.5), then the
// -Z face's in the same order) and thirty-six triangle indices, counter-clockwise seen from outside, no colours.
QV_EXPORT QvMesh QvGeometryCube();
// A copy with the vertices that agree to 1e-6 merged (their normals summed and normalised) and every index list
// remapped, hard false. A malformed piece (an index outside its vertex list, or normals that are neither absent nor
// one per vertex) gives an empty piece.
QV_EXPORT QvConvexMeshComponent QvCollapseConvexMeshComponent(const QvConvexMeshComponent& piece);
