// The fixed primitive meshes: data, not computation, so each is written out as its table.
#include <quorvel/geometry.h>

#include <array>
#include <cstdint>

namespace Quorvel::Geometry {

namespace {

struct CubeFace {
    Math::Vector3d normal;
    std::array<Math::Vector3d, 4> corners;
};

// Each face's corners run counter-clockwise seen from outside, so the fan (0, 1, 2), (0, 2, 3) faces out.
const std::array<CubeFace, 6> kCubeFaces{{
    {{0, 0, 1}, {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}}},
    {{1, 0, 0}, {{{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}}},
    {{0, 1, 0}, {{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}}},
    {{0, 0, -1}, {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}}},
    {{0, -1, 0}, {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}}},
    {{-1, 0, 0}, {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}}},
}};

} // namespace

QvMeshComponent Cube3DSolid() {
    QvMeshComponent mesh;
    mesh.vertices.reserve(24);
    mesh.normals.reserve(24);
    mesh.indices.reserve(36);
    for (const CubeFace& face : kCubeFaces) {
        const auto b = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const Math::Vector3d& corner : face.corners) {
            mesh.vertices.push_back(corner);
            mesh.normals.push_back(face.normal);
        }
        mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return mesh;
}

} // namespace Quorvel::Geometry
