// The display mesh of a marker's collision shape, which the renderer draws and the FBX export writes, in the
// marker's own frame. Main thread (it reads the option cache of the registry context).
#pragma once

#include "records/geometry_description.h"
#include "records/transform_records.h"

#include <quorvel/convex_mesh.h>
#include <quorvel/mesh.h>

#include <vector>

namespace Quorvel::Geometry {

// The shape built from the description and the scale, turned by the description's rotation (about X first, then Y,
// then Z; the rotation order is not read) and moved by its offset taken through the scale matrix:
// - a box: the solid cube, extents * 0.5 * scale.absolute per axis;
// - a sphere, and a capsule of length 0: the solid sphere (32, 32) with its poles on Y, radius * absolute.x;
// - a capsule or a cylinder: the solid capsule (16, 1, 16) along X, its length scaled by absolute.y and its radius
//   by absolute.x when capsuleLengthAlongY, the other way round otherwise (a radius of 0 draws no capsule);
// - a convex hull or a tapered capsule: the pieces that are not hard;
// - a plane, a double sphere or an unknown kind: nothing.
// Then the hard pieces for every kind, each piece's indices raised by the vertices before it. Pieces are taken as
// stored, untransformed; one whose indices are not whole triangles within its own vertices is left out, and one
// whose normals are not one per vertex contributes (0, 1, 0) for each. A box or a hull is then hardened at the
// option "hardEdgeDegrees" (50 degrees without an option cache). The result has vertices, one normal per vertex
// and triangles, nothing else.
QvMeshComponent ShapeFromDescription(const QvGeometryDescriptionComponent& description, const QvScaleComponent& scale,
                                     const std::vector<QvConvexMeshComponent>& pieces);

} // namespace Quorvel::Geometry
