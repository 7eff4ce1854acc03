// Axis-aligned bounding boxes. A box grows from empty (min at +infinity, max at -infinity) by expanding it with
// points or other boxes. Containment is strict: a point on a face is outside.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

namespace Quorvel::Math {

QV_EXPORT bool contains(const QvBoundingBox& box, const Vector3d& p);
QV_EXPORT QvBoundingBox& expand(QvBoundingBox& box, const Vector3d& p);
QV_EXPORT QvBoundingBox& expand(QvBoundingBox& box, const QvBoundingBox& other);
// The box around all eight transformed corners (with the homogeneous divide), so rotated boxes stay sorted and
// enclose the rotated volume. A box that is empty on some axis stays as it is.
QV_EXPORT QvBoundingBox& transform(QvBoundingBox& box, const Matrix4d& m);
QV_EXPORT Vector3d centroid(const QvBoundingBox& box);

} // namespace Quorvel::Math
