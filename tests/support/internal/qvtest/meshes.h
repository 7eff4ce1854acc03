// Small closed meshes for the tests that cut, cook or float them.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>

#include <cstdint>

namespace QvTest {

// A cube of side `size` with its lowest corner at `low`, appended to the mesh: 8 vertices of its own and 12
// triangles wound outwards.
inline void addCube(QvMesh& mesh, const Quorvel::Math::Vector3<double>& low, double size) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int k = 0; k < 8; ++k)
        mesh.vertices.push_back(
            low + Quorvel::Math::Vector3<double>{double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)} * size);
    static constexpr std::uint32_t kFaces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (const std::uint32_t index : kFaces)
        mesh.indices.push_back(base + index);
}

} // namespace QvTest
