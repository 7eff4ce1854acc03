// A line strip along an arc of the unit circle, for drawing angles: Quorvel::Geometry::ArcLineStrip of
// <quorvel/geometry.h>.
#pragma once

#include <quorvel/geometry.h>

#include <cstdint>

namespace Quorvel::Geometry {

// The most points an arc is built with; a request for more gives none, since its memory could end the process.
inline constexpr std::uint32_t kMaximumArcPoints = std::uint32_t{1} << 24;

} // namespace Quorvel::Geometry
