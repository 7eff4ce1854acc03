// The pixel shifts of the copies that draw selection outlines and thick points: square rings per thickness 1..20,
// packed into the 128 x 128 two-channel table the outline pass samples (row = copy, column = thickness - 1).
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::Backend {

inline constexpr std::int32_t kMaxLineThickness = 20;
// Rows (copies per thickness) and columns of the packed table.
inline constexpr std::int32_t kOutlineTableSize = 128;

// The ring of Chebyshev radius t without its corners, each offset twice: 16 t - 8 per thickness.
std::vector<std::vector<Math::Vector2i>> squareOutlineOffsets();
// Rings of radius 2..21 sampled on a circle, the first set starting with the eight neighbours.
std::vector<std::vector<Math::Vector2i>> circularOutlineOffsets();
// Fills the counts and the packed table of the frame state from one of the two sets; called once at start.
void computeSquareOutlineOffsets();
void computeCircularOutlineOffsets();

const std::vector<std::int8_t>& getPackedOutlineOffsetData();
// The number of rows drawn for a thickness clamped to 1..20 (the outline pass draws the distinct shifts among them).
// Limited to the table's 128 rows: copies beyond would read outside the packed table.
std::uint64_t getOutlineOffsetsCount(std::int32_t thickness);

std::vector<Math::Vector2f> generateLineOffsets(float width);
std::vector<Math::Vector2f> generateCircleOffsets(float width);

} // namespace Quorvel::Renderer3D::Backend
