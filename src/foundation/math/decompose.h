// Reading a 4x4 transform apart: its basis without scale, its scales, its rotation and its axes, and the general
// inverse. Mirroring is carried as a negative z scale on a right-handed basis, so for a matrix without shear
// preScale(descaleMatrix(m), scaleFromMatrix(m)) gives m back, mirrored ones included. Zero-length axes give
// non-finite results.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

namespace Quorvel::Math {

// A right-handed orthonormal basis built from column 0, then column 1, with Z = X x Y; the translation column
// is copied whole and the bottom row of columns 0 to 2 becomes 0.
QV_EXPORT Matrix4d descaleMatrix(const Matrix4d& m);
// The three axes of descaleMatrix(m) alone, for callers that read no more of it. Inline because the physics poses
// take it for every drive target and body each frame: through a call its axes went out to memory and came back.
[[gnu::always_inline]] inline Matrix3d descaledBasis(const Matrix4d& m) {
    const Vector3d x = m[0].xyz().normalized();
    const Vector3d column1 = m[1].xyz();
    const Vector3d y = (column1 - x * dot(column1, x)).normalized();
    const Vector3d z = cross(x, y).normalized();
    return {x, y, z};
}
// The column lengths, z negated when the basis is mirrored.
QV_EXPORT Vector3d scaleFromMatrix(const Matrix4d& m);

// The rotation of the descaled, orthonormalised basis; not normalised afterwards.
QV_EXPORT Quaterniond rotation(const Matrix4d& m);
// The rotation that keeps the direction of the first axis: a mirrored basis has its X axis flipped instead of
// its Z. Unit length.
QV_EXPORT Quaterniond rotationOf(const Matrix4d& m);
// The cheap form for matrices known to carry no shear and no mirroring: each axis made unit, no
// orthogonalisation, no normalisation.
QV_EXPORT Quaterniond rotationFast(const Matrix4d& m);

QV_EXPORT Vector3d xAxis(const Matrix4d& m);
QV_EXPORT Vector3d yAxis(const Matrix4d& m);
QV_EXPORT Vector3d zAxis(const Matrix4d& m);

QV_EXPORT Matrix4d invert(const Matrix4d& m);

} // namespace Quorvel::Math
