/*
 * Welds vertices that fall into the same cell of a fixed grid, in two passes over the three index
 * lists. The first pass fills a table from old to new index, finding shared cells through a hash
 * map and adding up normals as it goes; the second reads the table to rewrite the lists. Indices
 * are checked before either pass, because both use them as subscripts.
 */
#include "io/geometry/convex_collapse.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Quorvel::Geometry {

namespace {

struct VertexKey {
    std::int64_t x;
    std::int64_t y;
    std::int64_t z;

    friend bool operator==(const VertexKey&, const VertexKey&) = default;
};

struct VertexKeyHash {
    std::size_t operator()(const VertexKey& key) const noexcept {
        std::size_t h = std::hash<std::int64_t>{}(key.x);
        h = h * 1000003u ^ std::hash<std::int64_t>{}(key.y);
        return h * 1000003u ^ std::hash<std::int64_t>{}(key.z);
    }
};

// llround rounds halves away from zero.
VertexKey keyOf(const Math::Vector3<double>& v) {
    // Cells, not distances, decide what merges: 0.6e-6 and 1.4e-6 both give 1, while 1.4e-6 and
    // 1.6e-6 give 1 and 2 and stay apart.
    return {std::llround(v.x() / 1e-6), std::llround(v.y() / 1e-6), std::llround(v.z() / 1e-6)};
}

bool inRange(const std::vector<std::uint32_t>& indices, std::size_t count) {
    for (const std::uint32_t i : indices)
        if (i >= count)
            return false;
    return true;
}

constexpr std::uint32_t kUnset = 0xffffffffu;

} // namespace

QvConvexMeshComponent collapseConvexMeshComponent(const QvConvexMeshComponent& piece) {
    const std::size_t count = piece.vertices.size();
    const bool withNormals = !piece.normals.empty();
    if ((withNormals && piece.normals.size() != count) || !inRange(piece.indices, count) ||
        !inRange(piece.lineIndices, count) || !inRange(piece.convexIndices, count))
        return {};

    QvConvexMeshComponent result;
    std::vector<std::uint32_t> remap(count, kUnset);
    std::unordered_map<VertexKey, std::uint32_t, VertexKeyHash> merged;
    merged.reserve(count);
    result.vertices.reserve(count);
    if (withNormals)
        result.normals.reserve(count);

    auto reach = [&](const std::vector<std::uint32_t>& indices) {
        for (const std::uint32_t i : indices) {
            // A vertex used by several polygons must add its normal once, not once per use, or the
            // sum would lean towards it.
            if (remap[i] != kUnset)
                continue;
            // The current size is the index the vertex gets if its cell is new; for a known cell
            // it is ignored and the earlier index returned.
            const auto [found, added] =
                merged.try_emplace(keyOf(piece.vertices[i]), static_cast<std::uint32_t>(result.vertices.size()));
            remap[i] = found->second;
            if (added) {
                // The first vertex reached keeps its exact position; later ones in its cell add
                // only their normals.
                result.vertices.push_back(piece.vertices[i]);
                if (withNormals)
                    result.normals.push_back(piece.normals[i]);
            } else if (withNormals) {
                result.normals[found->second] += piece.normals[i];
            }
        }
    };
    reach(piece.indices);
    reach(piece.lineIndices);
    reach(piece.convexIndices);

    for (auto& normal : result.normals) {
        const double length = normal.length();
        if (length > 0.0)
            normal /= length;
    }

    // No entry read here is still kUnset, since reach() has walked these same lists.
    auto remapped = [&](const std::vector<std::uint32_t>& indices) {
        std::vector<std::uint32_t> out;
        out.reserve(indices.size());
        for (const std::uint32_t i : indices)
            out.push_back(remap[i]);
        return out;
    };
    result.indices = remapped(piece.indices);
    result.lineIndices = remapped(piece.lineIndices);
    result.convexIndices = remapped(piece.convexIndices);
    result.convexPolyVerts = piece.convexPolyVerts;
    result.convexPlanes = piece.convexPlanes;
    result.hard = false;
    return result;
}

} // namespace Quorvel::Geometry
