// Polylines as triangles whose width stays constant in pixels whatever their distance, with round caps: each
// segment is projected, widened on screen and taken back into world space at the depth of its ends, so the GPU
// draws lines as ordinary indexed triangles. Every vertex carries the line's colour (normal = r, g, b,
// smoothNormalA = (alpha, 0, 0)). Pure functions.
#pragma once

#include "records/draw_list_records.h"
#include "records/frame_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Util3D {

// Caps and quads grow with the width, so a width is taken at most this many pixels (as thick line copies are).
inline constexpr float kMaxLineWidthPixels = 255.0f;

// Appends the line's triangles. Segments that leave the view, are shorter than a thousandth of a pixel on screen or
// cannot be taken back into the world are skipped; a line with fewer than two points or a non-finite point adds
// nothing. A segment of end widths w and w' adds 4 + m + m' vertices and 6 + 3 (m + m') indices, m = max(1, w).
void CreateLineVertexData(const Math::Matrix4<float>& viewProjection, const Math::Matrix4<float>& inverseViewProjection,
                          const Math::Vector2f& viewport, const Line& line, std::vector<Vertex>& vertices,
                          std::vector<std::uint32_t>& indices);
// Empties both arrays, then appends every line in order.
void CreateLinesVertexData(const Math::Matrix4<float>& viewProjection,
                           const Math::Matrix4<float>& inverseViewProjection, const Math::Vector2f& viewport,
                           const std::vector<Line>& lines, std::vector<Vertex>& vertices,
                           std::vector<std::uint32_t>& indices);

} // namespace Quorvel::Util3D
