/*
 * Solves for a parameter along the first line and evaluates the point there, without clamping, so
 * results may lie beyond the given end points.
 */
#include "foundation/math/intersections.h"

#include <cmath>

namespace Quorvel::Math {

bool linePlaneIntersection(const Vector3d& planeNormal, const Vector3d& planePoint, const Vector3d& lineStart,
                           const Vector3d& lineEnd, Vector3d& outPoint, double& outT) {
    const Vector3d d = lineEnd - lineStart;
    const double denominator = dot(planeNormal, d);
    if (std::abs(denominator) < 1e-7)
        return false;
    // With normal (0, 0, 1), the plane at z = 0 and a line from z = 2 to z = -2, t = -2 / -4 =
    // 0.5.
    const double t = dot(planeNormal, planePoint - lineStart) / denominator;
    outPoint = lineStart + d * t;
    outT = t;
    return t >= 0.0 && t <= 1.0;
}

Vector3d lineLineIntersection(const Vector3d& a0, const Vector3d& a1, const Vector3d& b0, const Vector3d& b1,
                              float epsilon) {
    const double e = epsilon;
    const Vector3d da = a1 - a0;
    const Vector3d db = b1 - b0;
    const Vector3d r = a0 - b0;
    const double laa = dot(da, da);
    const double lbb = dot(db, db);
    const double u = dot(r, db);
    const double w = dot(r, da);

    if (laa <= e) {
        if (lbb <= e)
            return (a0 + b0) * 0.5;
        return (b0 + (u / lbb) * db + a0) * 0.5;
    }
    // The parameter of b0's projection on the first line: the answer for a point or a parallel second line.
    double s = -w / laa;
    if (lbb <= e)
        return (a0 + s * da + b0) * 0.5;
    const double o = dot(db, da);
    const double denominator = lbb * laa - o * o;
    // The denominator is laa * lbb * sin² of the angle between the lines, so it nears 0 as they
    // turn parallel and the projection above is kept.
    if (std::abs(denominator) > e)
        s = (o * u - lbb * w) / denominator;
    return a0 + s * da;
}

} // namespace Quorvel::Math
