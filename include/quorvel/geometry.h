// The exported built-in meshes and the convex-piece clean-up. They need no running core, keep no state and never
// fail, except the human figure, which reads the running core's embedded files.
#pragma once

#include <quorvel/convex_mesh.h>
#include <quorvel/export.h>
#include <quorvel/mesh.h>

#include <cstdint>
#include <span>
#include <vector>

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

// The core's procedural builders, for a host's own drawing: each returns a new mesh and keeps nothing between calls.
// Solid meshes carry one normal per vertex and triangles counter-clockwise seen from outside.
namespace Quorvel::Geometry {

// The closed unit sphere with its poles at x = -1 (vertex 0) and x = 1 (the last vertex) and rings - 1 rings of
// `segments` vertices between them: 2 + (rings - 1) * segments vertices, 6 * segments * (rings - 1) indices, unit
// outward normals. Fewer than 2 rings or 3 segments close no surface and give an empty mesh; so does a mesh of more
// than 2^24 vertices, which no drawing needs and whose memory could end the process.
QV_EXPORT QvMeshComponent Sphere3DSolid(std::uint32_t rings, std::uint32_t segments);

// The closed capsule of radius 1 along X, its straight part from x = -halfHeight to halfHeight between two
// hemispheres of hemisphereRings rings each: 2 + segments * (2 * hemisphereRings + cylinderRings - 1) vertices and
// 6 * segments * (2 * hemisphereRings + cylinderRings - 1) indices. The hemisphere normals are unit vectors; those
// of the straight part are radial with the length of one axial step, 2 * halfHeight / cylinderRings (unit when
// halfHeight is 0, where the step has no length). An empty mesh for no hemisphere ring, no cylinder ring, fewer
// than 3 segments or more than 2^24 vertices.
QV_EXPORT QvMeshComponent Capsule3DSolid(std::uint32_t hemisphereRings, std::uint32_t cylinderRings,
                                         std::uint32_t segments, double halfHeight);

// The solid cube from -1 to 1 on every axis: four vertices per face with the face's unit normal, faces in the order
// +Z, +X, +Y, -Z, -Y, -X, 24 vertices and 36 indices, no colours.
QV_EXPORT QvMeshComponent Cube3DSolid();

// The built-in standing human, read from the embedded "human.zip" of the running core: centimetres, Y up, on y = 0,
// about 182 tall, every vertex grey, no normals. Throws std::runtime_error "Embedded resource not found: human.zip"
// when the core's resources are not there (before QvInit, for one) and the archive reader's error when the archive
// or one of its members cannot be read; an OBJ text the reader fails on or warns about gives an empty mesh and one
// warning line "Human(): " and the reader's text. Reads and parses the archive on every call: not for every frame.
QV_EXPORT QvMeshComponent Human();

// The line drawing of Capsule3DWireframe(rings, 1, segments, 0): quarter arcs from both poles meeting one circle
// at x = 0.
QV_EXPORT QvMeshComponent Sphere3DWireframe(std::uint32_t rings, std::uint32_t segments);

// The line drawing of a capsule of radius 1 along X, straight part from x = -halfHeight to halfHeight: four quarter
// arcs per hemisphere of hemisphereRings steps, circles of 4 * (segments / 2) points at x = -halfHeight and, when
// halfHeight is not 0, cylinderRings further circles up to x = halfHeight joined by four straight lines each.
// 2 + 8 * (hemisphereRings - 1) + 4 * (segments / 2) * circles vertices, index pairs, no normals or colours. An
// empty mesh for no hemisphere ring, fewer than 2 segments, no cylinder ring with a straight part, or more than 2^24
// vertices.
QV_EXPORT QvMeshComponent Capsule3DWireframe(std::uint32_t hemisphereRings, std::uint32_t cylinderRings,
                                             std::uint32_t segments, double halfHeight);

// The axis lines from -1 to 1: two vertices coloured red, green or blue for X, Y or Z, index pair (0, 1).
QV_EXPORT QvMeshComponent LineX();
QV_EXPORT QvMeshComponent LineY();
QV_EXPORT QvMeshComponent LineZ();

// The outline of the square from -1 to 1 in the plane x = 0, y = 0 or z = 0 as four separate segments (vertices 2k
// and 2k + 1), each segment coloured by the axis it runs along (red X, green Y, blue Z) or grey.
QV_EXPORT QvMeshComponent PlaneYZWireframe();
QV_EXPORT QvMeshComponent PlaneXZWireframe();
QV_EXPORT QvMeshComponent PlaneXYWireframe();

// The square from -1 to 1 in the plane y = 0 facing +Y: 4 vertices and 6 indices; doubleSided appends a copy
// facing -Y, 8 and 12 in all.
QV_EXPORT QvMeshComponent SquareSolid(bool doubleSided);

// The flat ring between innerRadius and 1 in the plane y = 0 facing +Y: an outer and an inner vertex per segment
// (2 * segments vertices, 6 * segments indices), doubled with a copy facing -Y when doubleSided. Empty for fewer
// than 3 segments, an inner radius outside [0, 1) or more than 2^24 vertices.
QV_EXPORT QvMeshComponent AnnulusSolid(std::uint32_t segments, double innerRadius, bool doubleSided);

// The closed cylinder along Y from -halfHeight to halfHeight, computed in single precision: segments + 1 side
// steps (the seam repeated), then the top and the bottom disc, 4 * segments + 6 vertices and 12 * segments indices.
// The side normals are radial with the length of the radius. Unlike the other solids its triangles turn clockwise
// seen from outside, as the renderer's cylinder primitive is drawn. Empty for no segment, where no angle step
// exists, and for more than 2^24 vertices.
QV_EXPORT QvMeshComponent Cylinder3DSolid(std::uint32_t segments, float radius, float halfHeight);

// The cone of radius 1 around Y, base at y = 0 and apex (0, 1, 0), drawn as lines: segments rim points and the apex
// (index segments), rim segments then spokes to the apex. Only the apex for no segment, an empty mesh for more than
// 2^24 vertices.
QV_EXPORT QvMeshComponent Cone3DWireframe(std::uint32_t segments);

// The closed cone: the rim with the side normals, the rim again facing -Y, the apex (index 2 * segments, normal
// (0, 1, 0)) and the base centre: 2 * segments + 2 vertices and 6 * segments indices. Only the apex and the centre
// for no segment, an empty mesh for more than 2^24 vertices.
QV_EXPORT QvMeshComponent Cone3DSolid(std::uint32_t segments);

// The unit circle in the plane y = 0, from (0, 0, 1) towards (1, 0, 0): segments points and as many index pairs.
// Empty for no segment or more than 2^24 points.
QV_EXPORT QvMeshComponent CircleWireframe(std::uint32_t segments);

// The unit disc in the plane y = 0 facing +Y, a fan from the first of segments rim vertices whose last repeats the
// first: 3 * (segments - 2) indices; doubleSided appends a copy facing -Y. Empty for no segment or more than 2^24
// vertices; one segment gives the single rim vertex (0, 0, 1) and no triangle.
QV_EXPORT QvMeshComponent CircleSolid(std::uint32_t segments, bool doubleSided);

// count points evenly on the unit arc from -angle to +angle in the plane x = 0: point i is (0, cos a, sin a) with
// a = 2 * angle * i / (count - 1) - angle. No points for a count of 0 or more than 2^24; (0, 1, 0) for a count of 1.
QV_EXPORT std::vector<Math::Vector3d> ArcLineStrip(double angle, std::uint32_t count);

// The twelve edges of the cube from -1 to 1: 8 corners (the -Z face's four, then the +Z face's), 24 indices, one
// colour per corner.
QV_EXPORT QvMeshComponent Cube3DWireframe();

// The outline of the square from -1 to 1 in the plane y = 0: 4 vertices and 8 indices, no colours.
QV_EXPORT QvMeshComponent SquareWireframe();

// A copy of the bytes.
QV_EXPORT std::vector<std::uint8_t> toBytes(std::span<const std::uint8_t> bytes);

// A joint's twist range about X as a fan of 21 segments in the plane x = 0: a white radius to the start angle, 19
// chords of the arc in the given colour, a white radius back from the end angle; 42 vertices, indices and colours.
QV_EXPORT QvMeshComponent TwistWireframe2(float startAngle, float endAngle, const QvColor& color);

// A joint's swing cone around X as 35 segments: 31 rim segments in the given colour and four white spokes from the
// origin, the first swing angle turning towards Z and the second towards Y; 70 vertices, indices and colours. Both
// angles 0 draw no cone and give an empty mesh.
QV_EXPORT QvMeshComponent SwingWireframe2(float swing1, float swing2, const QvColor& color);

// Rewrites a triangle mesh so that an edge between faces whose normals differ by more than `degrees` shades hard:
// each vertex is split into one copy per group of its faces with agreeing normals, each copy with the area-weighted
// normal of its group, numbered in the order the triangles first use them; vertices no triangle uses are dropped.
// Colours and the per-vertex values (reserved2) follow their vertices when there is one per input vertex and are
// left as they were otherwise. A mesh with fewer than 3 indices, no vertex, an index count that is not a multiple
// of 3 or an index past the last vertex is left unchanged. O(vertices + triangles).
QV_EXPORT void HardenEdgesInPlace(QvMeshComponent& mesh, double degrees);

// Flat shading: every triangle gets three vertices of its own with its face normal, 3 * triangles vertices and the
// indices 0, 1, 2, ... in order; the same lists are carried and the same meshes left unchanged as above.
QV_EXPORT void HardenAllEdgesInPlace(QvMeshComponent& mesh);

} // namespace Quorvel::Geometry
