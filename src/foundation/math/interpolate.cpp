#include "foundation/math/interpolate.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"

#include <quorvel/math/quaternion.h>

namespace Quorvel::Math {

Matrix4d interpolateMatrix(const Matrix4d& a, const Matrix4d& b, double t) {
    // Exact end points let a blend that settles at 0 or 1 reproduce the keyed matrix bit for bit.
    if (t <= 0.0)
        return a;
    if (t >= 1.0)
        return b;
    const Vector3d ta = a.translation();
    const Vector3d tb = b.translation();
    const Quaterniond q = slerpShortestPath(rotationOf(a), rotationOf(b), t);
    Matrix4d result = toMatrix(q);
    result[3] = {(tb - ta) * t + ta, 1.0};
    return result;
}

} // namespace Quorvel::Math
