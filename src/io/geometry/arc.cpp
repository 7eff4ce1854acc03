#include "io/geometry/arc.h"

#include <cmath>

namespace Quorvel::Geometry {

std::vector<Math::Vector3<double>> ArcLineStrip(double angle, std::uint32_t count) {
    std::vector<Math::Vector3<double>> points;
    if (count > kMaximumArcPoints)
        return points;
    points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The fraction along the arc is taken in single precision, as the drawing code always has.
        const float t = count == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1);
        const double a = t * 2.0 * angle - angle;
        points.push_back({0.0, std::cos(a), std::sin(a)});
    }
    return points;
}

} // namespace Quorvel::Geometry
