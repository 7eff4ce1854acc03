// Where a segment meets a plane, and where two lines come closest. Parallel and degenerate inputs are caught by
// the tolerances named below rather than left to divide by zero.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/vector.h>

namespace Quorvel::Math {

// The point where the line through lineStart and lineEnd meets the plane, and its parameter t along the segment
// (0 at the start, 1 at the end). A line within 1e-7 of parallel returns false and writes nothing; otherwise both
// outputs are written and the result tells whether the segment itself reaches the plane (0 <= t <= 1).
QV_EXPORT bool linePlaneIntersection(const Vector3d& planeNormal, const Vector3d& planePoint, const Vector3d& lineStart,
                                     const Vector3d& lineEnd, Vector3d& outPoint, double& outT);

// The point of the first line (through a0, a1) closest to the second (through b0, b1). Nearly parallel lines give
// the projection of b0 on the first line. A line whose squared length is within epsilon is a point: against a
// line the result is the midpoint between that point and its projection, and two points give their midpoint.
QV_EXPORT Vector3d lineLineIntersection(const Vector3d& a0, const Vector3d& a1, const Vector3d& b0, const Vector3d& b1,
                                        float epsilon);

} // namespace Quorvel::Math
