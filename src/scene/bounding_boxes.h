// Bounding boxes of scene entities. A shape's box is built in the shape's frame, then carried through the shape
// rotation and offset, the entity's scale and its placement as one transform of all eight corners, so a rotated
// shape gives a sorted box that encloses it. Failures give the box with both corners at the origin; nothing throws.
// Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/types.h>
#include <quorvel/values.h>

namespace Quorvel::Scene {

// A solver: the rest positions of its markers and the origin, both corners then scaled by 1.2 about the origin.
// Any other entity: its shape placed by its matrix in its scene's output sample at the buffer's current index, or by
// its rest matrix when the sample has none.
QV_EXPORT QvBoundingBox computeBoundingBox(QvEntity entity);
// For a pin constraint or end effector: the box of the constrained marker's shape in its own scaled frame, and in
// `placement` where the drive's target puts that frame. The identity and the origin box otherwise.
QV_EXPORT QvBoundingBox computeOrientedBoundingBox(QvEntity entity, Math::Matrix4<double>& placement);

} // namespace Quorvel::Scene
