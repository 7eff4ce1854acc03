// Shapes whose two ends along X have different radii: the double sphere, whose convex hull is a tapered capsule and
// which the solver cooks for tapered-capsule markers, and a drawn tapered capsule of two spheres and the band
// between them. Both give vertices, one normal per vertex and triangles; nothing is shared between calls.
#pragma once

#include <quorvel/mesh.h>

#include <cstdint>

namespace Quorvel::Geometry {

// Two solid spheres of 32 rings and 32 segments, of the first radius at x = -length/2 and of the second at
// x = +length/2, each with its own triangles (the second sphere's indices follow the first's vertices). The count is
// not used.
QvMeshComponent CSphere(double length, double startRadius, double endRadius, std::int32_t count);

// A sphere of the start radius at x = -length/2 (poles on Y), rings + 1 rings of the band between the two radii, and
// a sphere of the end radius at x = +length/2 (poles on Z); every ring has segments + 1 vertices, the last repeating
// the first. Fewer than 2 segments close no sphere and give an empty mesh; a negative ring count leaves out the band
// and so does 0, where the taper has no step. A sphere of radius 0 takes the outward directions as its normals.
QvMeshComponent TaperedCapsule(double length, double startRadius, double endRadius, std::int32_t segments,
                               std::int32_t rings);

} // namespace Quorvel::Geometry
