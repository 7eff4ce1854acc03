// A bounding-volume hierarchy over primitives given by their boxes and centres, built top-down with the binned
// surface-area heuristic (traversal and intersection cost 1 each). Leaves hold 1 to 8 primitives, and no leaf lies
// deeper than the depth the GPU walk can reach with its 16-entry stack whenever the primitive count allows it:
// near that depth splits are forced towards balance so that every subtree still fits in leaves of 8. The two
// children of an inner node are adjacent; the root is node 0. Pure function, no state.
#pragma once

#include <quorvel/math/vector.h>

#include <cstdint>
#include <vector>

namespace Quorvel::Renderer3D::Bvh {

inline constexpr std::uint32_t kMaxLeafSize = 8;
// The deepest leaf (the root at depth 0) that the GPU walk reaches without dropping children: it keeps at most
// depth + 1 pending nodes, and the build's own depth-first walk measures the same number. Leaves at depth 14 keep
// that measure at 15, under the warning threshold.
inline constexpr std::uint32_t kMaxLeafDepth = 14;

struct BuildNode {
    Math::Vector3f min{0.0f, 0.0f, 0.0f};
    Math::Vector3f max{0.0f, 0.0f, 0.0f};
    // Inner node: index of its first child (the second follows). Leaf: index of its first entry in primitiveIds.
    std::uint32_t first{0};
    // 0 for an inner node.
    std::uint32_t count{0};
};

struct BuildResult {
    std::vector<BuildNode> nodes;
    // The primitives in leaf order: leaf n covers primitiveIds[first, first + count).
    std::vector<std::uint32_t> primitiveIds;
};

// Empty for no primitive. The depth cap grows by one level for each doubling past 8 << kMaxLeafDepth primitives.
BuildResult build(const std::vector<Math::Vector3f>& boxMin, const std::vector<Math::Vector3f>& boxMax,
                  const std::vector<Math::Vector3f>& centres);

} // namespace Quorvel::Renderer3D::Bvh
