#include "foundation/math/transforms.h"

#include "foundation/math/conversions.h"

namespace Quorvel::Math {

Vector3d transformVector(const Matrix4d& m, const Vector3d& v) {
    return m.transformVector(v);
}
Vector3d transformVector(const Matrix3d& m, const Vector3d& v) {
    return m * v;
}
Vector3d transformVector(const Quaterniond& q, const Vector3d& v) {
    return q.transformVector(v);
}
Vector3d transformVector(const QvEulerRotation& e, const Vector3d& v) {
    return toQuaternion(e).transformVector(v);
}

Vector3d transformPoint(const Matrix4d& m, const Vector3d& p) {
    // Written out: building (p, 1) as a vector first costs a trip through memory on every vertex.
    const double w = m[0][3] * p.x() + m[1][3] * p.y() + m[2][3] * p.z() + m[3][3];
    return m.transformPoint(p) / w;
}

} // namespace Quorvel::Math
