// Exported built-in meshes. The cube is the interface's own fixed data; the arc and the sphere come from the
// geometry builders. They need no running core. Nothing throws: a mesh too large to build is given empty, and a
// failure to allocate is logged and gives the empty mesh too.
#include <quorvel/geometry.h>

#include "foundation/boundary.h"
#include "io/geometry/arc.h"
#include "io/geometry/convex_collapse.h"
#include "io/geometry/spheroid.h"

#include <cstdint>
#include <utility>

using Quorvel::Boundary::contained;

namespace {
constexpr QvLoggingName kChannel = QvLoggingName::kDefault;
} // namespace

QvMesh QvGeometryArcLineStrip(double angle, int count) {
    if (count <= 0)
        return {};
    return contained(kChannel, "QvGeometryArcLineStrip", QvMesh{}, [&] {
        QvMesh mesh;
        mesh.vertices = Quorvel::Geometry::ArcLineStrip(angle, static_cast<std::uint32_t>(count));
        return mesh;
    });
}

QvMesh QvGeometrySphere(int rings, int segments) {
    if (rings < 2 || segments < 3)
        return {};
    return contained(kChannel, "QvGeometrySphere", QvMesh{}, [&] {
        QvMeshComponent sphere =
            Quorvel::Geometry::Sphere3DSolid(static_cast<std::uint32_t>(rings), static_cast<std::uint32_t>(segments));
        QvMesh mesh;
        mesh.vertices = std::move(sphere.vertices);
        mesh.indices = std::move(sphere.indices);
        return mesh;
    });
}

QvMesh QvGeometryCube() {
    QvMesh mesh;
    mesh.vertices = {
        {-0.5, -0.5, 0.5},  {0.5, -0.5, 0.5},  {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},
        {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5},
    };
    mesh.indices = {
        0, 1, 2, 2, 3, 0, // +Z
        1, 5, 6, 6, 2, 1, // +X
        5, 4, 7, 7, 6, 5, // -Z
        4, 0, 3, 3, 7, 4, // -X
        3, 2, 6, 6, 7, 3, // +Y
        4, 5, 1, 1, 0, 4, // -Y
    };
    return mesh;
}

QvConvexMeshComponent QvCollapseConvexMeshComponent(const QvConvexMeshComponent& piece) {
    return contained(kChannel, "QvCollapseConvexMeshComponent", QvConvexMeshComponent{},
                     [&] { return Quorvel::Geometry::collapseConvexMeshComponent(piece); });
}
