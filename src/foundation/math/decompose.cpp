#include "foundation/math/decompose.h"

namespace Quorvel::Math {

namespace {

// Gram-Schmidt over the first three columns as whole 4-vectors (modified form: each projection is taken from the
// partly orthogonalised column, which loses less to rounding). The translation column is never read afterwards,
// so it is left out.
Matrix3d orthonormalisedBasis(const Matrix4d& m) {
    const Vector4d x = m[0].normalized();
    Vector4d y = m[1];
    y -= x * dot(y, x);
    y = y.normalized();
    Vector4d z = m[2];
    z -= x * dot(z, x);
    z -= y * dot(z, y);
    z = z.normalized();
    return {x.xyz(), y.xyz(), z.xyz()};
}

} // namespace

Matrix4d descaleMatrix(const Matrix4d& m) {
    const Matrix3d basis = descaledBasis(m);
    return {{basis[0], 0.0}, {basis[1], 0.0}, {basis[2], 0.0}, m[3]};
}

Vector3d scaleFromMatrix(const Matrix4d& m) {
    const Vector3d x = m[0].xyz(), y = m[1].xyz(), z = m[2].xyz();
    Vector3d scale{x.length(), y.length(), z.length()};
    // The lengths are positive, so the raw triple product has the sign of the unit basis' determinant.
    if (dot(x, cross(y, z)) < 0.0)
        scale.z() = -scale.z();
    return scale;
}

Quaterniond rotation(const Matrix4d& m) {
    return Quaterniond::fromMatrix(orthonormalisedBasis(descaleMatrix(m)));
}

Quaterniond rotationOf(const Matrix4d& m) {
    Matrix3d basis = orthonormalisedBasis(m);
    if (basis.determinant() < 0.0)
        basis[0] = -basis[0];
    return Quaterniond::fromMatrix(basis).normalized();
}

Quaterniond rotationFast(const Matrix4d& m) {
    return Quaterniond::fromMatrix({xAxis(m), yAxis(m), zAxis(m)});
}

Vector3d xAxis(const Matrix4d& m) {
    return m[0].xyz().normalized();
}
Vector3d yAxis(const Matrix4d& m) {
    return m[1].xyz().normalized();
}
Vector3d zAxis(const Matrix4d& m) {
    return m[2].xyz().normalized();
}

Matrix4d invert(const Matrix4d& m) {
    return m.inverted();
}

} // namespace Quorvel::Math
