// The exported built-in meshes and the convex-piece clean-up. They need no running core, keep no state and never
// fail, except the human figure, which reads the running core's embedded files.
#pragma once

#include <quorvel/convex_mesh.h>
#include <quorvel/export.h>
#include <quorvel/mesh.h>

#include <cstdint>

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

} // namespace Quorvel::Geometry
