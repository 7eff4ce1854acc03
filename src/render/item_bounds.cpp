#include "render/item_bounds.h"

#include "foundation/math/boxes.h"

#include <quorvel/values.h>

#include <cmath>
#include <cstddef>

namespace Quorvel::Render {

void worldBounds(const std::array<float, 6>& local, const Math::Matrix4d& m, std::array<float, 6>& out) {
    if (m[0][3] == 0.0 && m[1][3] == 0.0 && m[2][3] == 0.0 && m[3][3] == 1.0) {
        for (std::size_t row = 0; row < 3; ++row) {
            double centre = m[3][row];
            double extent = 0.0;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const double c = 0.5 * (double(local[axis]) + double(local[axis + 3]));
                const double h = 0.5 * (double(local[axis + 3]) - double(local[axis]));
                centre += m[axis][row] * c;
                extent += std::abs(m[axis][row]) * h;
            }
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
