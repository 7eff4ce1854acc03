// Exported built-in meshes. The cube is the interface's own fixed data; the arc and the sphere come from the
// geometry builders. Nothing throws: a mesh too large to build is logged and given empty.
#include <quorvel/geometry.h>

#include "io/geometry/arc.h"
#include "io/geometry/convex_collapse.h"
#include "io/geometry/spheroid.h"
#include "scene/logging.h"

#include <spdlog/spdlog.h>

#include <exception>

namespace {
spdlog::logger& log() {
    return *Quorvel::Logging::get(QvLoggingName::kDefault);
}
} // namespace

QvMesh QvGeometryArcLineStrip(double angle, int count) {
    QvMesh mesh;
    if (count <= 0)
        return mesh;
    try {
        mesh.vertices = Quorvel::Geometry::ArcLineStrip(angle, static_cast<std::uint32_t>(count));
    } catch (const std::exception& e) {
        log().error("QvGeometryArcLineStrip({}) failed: {}", count, e.what());
        mesh.vertices.clear();
    }
    return mesh;
}

QvMesh QvGeometrySphere(int rings, int segments) {
    QvMesh mesh;
    if (rings < 2 || segments < 3)
        return mesh;
    try {
        const QvMeshComponent sphere =
            Quorvel::Geometry::Sphere3DSolid(static_cast<std::uint32_t>(rings), static_cast<std::uint32_t>(segments));
        mesh.vertices = sphere.vertices;
        mesh.indices = sphere.indices;
    } catch (const std::exception& e) {
        log().error("QvGeometrySphere({}, {}) failed: {}", rings, segments, e.what());
        mesh = QvMesh();
    }
    return mesh;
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
    try {
        return Quorvel::Geometry::collapseConvexMeshComponent(piece);
    } catch (const std::exception& e) {
        log().error("QvCollapseConvexMeshComponent failed: {}", e.what());
        return {};
    }
}
