// The world box around a mesh's local box under an item's transform, as the renderer stores it in a render item
// (minimum x, y, z, then maximum, single precision).
#pragma once

#include <quorvel/math/matrix.h>

#include <array>

namespace Quorvel::Render {

// An affine transform (every item's, in practice) maps the box's centre and half extents directly, which gives the
// box of the eight transformed corners at a fraction of the cost; any other transform takes the corners through
// the homogeneous divide.
void worldBounds(const std::array<float, 6>& local, const Math::Matrix4d& m, std::array<float, 6>& out);

} // namespace Quorvel::Render
