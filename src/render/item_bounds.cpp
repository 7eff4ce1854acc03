#include "render/item_bounds.h"

#include "foundation/math/boxes.h"

#include <quorvel/values.h>

#include <cmath>
#include <cstddef>

namespace Quorvel::Render {

void worldBounds(const std::array<float, 6>& local, const Math::Matrix4d& m, std::array<float, 6>& out) {
    if (m[0][3] == 0.0 && m[1][3] == 0.0 && m[2][3] == 0.0 && m[3][3] == 1.0) {
        // The centre and half extents once rather than per row (the compiler cannot keep them, as the output might
        // overlap the box), and the sums written out in the order a loop over the axes would add them.
        const double c0 = 0.5 * (double(local[0]) + double(local[3]));
        const double c1 = 0.5 * (double(local[1]) + double(local[4]));
        const double c2 = 0.5 * (double(local[2]) + double(local[5]));
        const double h0 = 0.5 * (double(local[3]) - double(local[0]));
        const double h1 = 0.5 * (double(local[4]) - double(local[1]));
        const double h2 = 0.5 * (double(local[5]) - double(local[2]));
        for (std::size_t row = 0; row < 3; ++row) {
            const double centre = m[3][row] + m[0][row] * c0 + m[1][row] * c1 + m[2][row] * c2;
            const double extent = 0.0 + std::abs(m[0][row]) * h0 + std::abs(m[1][row]) * h1 + std::abs(m[2][row]) * h2;
            out[row] = static_cast<float>(centre - extent);
            out[row + 3] = static_cast<float>(centre + extent);
        }
        return;
    }
    QvBoundingBox box{{local[0], local[1], local[2]}, {local[3], local[4], local[5]}};
    Math::transform(box, m);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        out[axis] = static_cast<float>(box.min[axis]);
        out[axis + 3] = static_cast<float>(box.max[axis]);
    }
}

} // namespace Quorvel::Render
