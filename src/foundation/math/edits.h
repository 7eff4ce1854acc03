// In-place edits of a 4x4 transform (translation * rotation * scale). Pre operations multiply on the right and
// act in the matrix's own frame, before it; post operations multiply on the left and act in the parent frame,
// after it. Each returns the matrix it changed, except the pointer forms of the scale conversions.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

namespace Quorvel::Math {

QV_EXPORT Matrix4d& setTranslation(Matrix4d& m, const Vector3d& t);
QV_EXPORT Matrix4d& preTranslate(Matrix4d& m, const Vector3d& t);
QV_EXPORT Matrix4d& postTranslate(Matrix4d& m, const Vector3d& t);

// Keeps the translation and the column lengths sx, sy, sz and makes m = T * diag(sx, sy, sz) * R(q). The scales
// act along the parent axes after the rotation: with unequal scales the new axes are R's axes with their x, y and
// z multiplied by sx, sy and sz, not R's axes stretched along themselves.
QV_EXPORT Matrix4d& setRotation(Matrix4d& m, const Quaterniond& q);
QV_EXPORT Matrix4d& preRotate(Matrix4d& m, const Quaterniond& q);
QV_EXPORT Matrix4d& preRotate(Matrix4d& m, const QvEulerRotation& e);
QV_EXPORT Matrix4d& postRotate(Matrix4d& m, const Quaterniond& q);
QV_EXPORT Matrix4d& postRotate(Matrix4d& m, const QvEulerRotation& e);

// The axes keep their directions (made right-handed, as descaleMatrix does) and take the given lengths.
QV_EXPORT Matrix4d& setScale(Matrix4d& m, const Vector3d& s);
QV_EXPORT Matrix4d& preScale(Matrix4d& m, const Vector3d& s);
QV_EXPORT Matrix4d& postScale(Matrix4d& m, const Vector3d& s);

// Physical scale is application scale times a per-solver factor; only translations change between the two.
QV_EXPORT void toPhysicalScale(Matrix4d* m, double factor);
QV_EXPORT Matrix4d toPhysicalScale(Matrix4d m, double factor);
// A factor of exactly 0 leaves the matrix as it is rather than dividing by it.
QV_EXPORT void toApplicationScale(Matrix4d* m, double factor);

} // namespace Quorvel::Math
