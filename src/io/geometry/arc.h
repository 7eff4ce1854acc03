// A line strip along an arc of the unit circle, for drawing angles.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Geometry {

// count points of radius 1 in the plane x = 0, evenly from -angle to +angle (radians): point i is
// (0, cos a, sin a) with a = 2 * angle * i / (count - 1) - angle. No points for a count of 0; the middle point
// (0, 1, 0) for a count of 1, which has no spacing. No points either for more than kMaximumArcPoints, whose memory
// could end the process.
inline constexpr std::uint32_t kMaximumArcPoints = std::uint32_t{1} << 24;
std::vector<Math::Vector3<double>> ArcLineStrip(double angle, std::uint32_t count);

} // namespace Quorvel::Geometry
