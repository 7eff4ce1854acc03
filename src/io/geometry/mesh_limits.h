// The largest mesh a procedural builder makes. No drawing needs more, and the memory of a count a host got wrong
// could end the process, so a request past it gives the empty mesh.
#pragma once

#include <cstdint>

namespace Quorvel::Geometry {

inline constexpr std::uint64_t kMaximumBuiltVertices = std::uint64_t{1} << 24;

} // namespace Quorvel::Geometry
