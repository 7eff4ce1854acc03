// The point where geometry changes reach the GPU: for one solver, the shaded and wireframe meshes of every drawn
// marker whose mesh-changed flag is raised, and one shaded and one wireframe mesh per piece of every flagged
// cluster. Nothing else is rebuilt, so steady frames cost one flag test per member. The hardening angle of the
// cluster pieces is read at every call, so a change of the option reaches the pieces rebuilt after it.
#include "render/renderer3d.h"

#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/mesh_slot_records.h"
#include "render/mesh_slots.h"
#include "scene/host/option_cache.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/geometry.h>

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

namespace Quorvel::Renderer3D {

namespace {

VertexBufferData shadedPieceData(const QvClusterHullComponent& hull, double hardEdgeDegrees) {
    QvMeshComponent mesh;
    mesh.vertices = hull.vertices;
    mesh.indices = hull.indices;
    mesh.normals = hull.normals;
    Geometry::HardenEdgesInPlace(mesh, hardEdgeDegrees);
    VertexBufferData data;
    data.vertices.reserve(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        Vertex v{Math::Vector3f{mesh.vertices[i]}};
        if (i < mesh.normals.size())
            v.normal = v.smoothNormalA = v.smoothNormalB = Math::Vector3f{mesh.normals[i]};
        data.vertices.push_back(v);
    }
    data.indices = mesh.indices;
    return data;
}

VertexBufferData wirePieceData(const QvClusterHullComponent& hull) {
    VertexBufferData data;
    data.vertices.reserve(hull.vertices.size());
    for (const auto& p : hull.vertices)
        data.vertices.push_back(Vertex{Math::Vector3f{p}});
    data.indices = hull.lineIndices;
    return data;
}

// False when an upload failed: the cluster keeps its flag and the call ends.
bool rebuildCluster(QvEntity cluster, double hardEdgeDegrees) {
    const std::size_t n = QvGlobals->get<QvClusterPieces>(cluster).count;
    if (n == 0) {
        QvGlobals->get<QvMeshChangedComponent>(cluster).reserved0 = false;
        return true;
    }
    // The hulls are cooked later than the count is known: tried again at the next call.
    if (QvGlobals->get<QvClusterPieces>(cluster).hulls.size() < n)
        return true;
    auto& slots = QvGlobals->get_or_emplace<ClusterMeshIndexComponent>(cluster);
    // Read after the emplacement, whose listeners may move storages.
    const auto& pieces = QvGlobals->get<QvClusterPieces>(cluster);
    // Pieces past the new count are forgotten without being released; the others keep their slots.
    slots.shaded.resize(n, -1);
    slots.wireframe.resize(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const VertexBufferData shaded = shadedPieceData(pieces.hulls[i], hardEdgeDegrees);
        const VertexBufferData wire = wirePieceData(pieces.hulls[i]);
        if (Backend::updateMesh(slots.shaded[i], shaded, true) != 0) {
            spdlog::warn("Backend::updateMesh() failed for shaded entity: {}", fmt::streamed(cluster));
            return false;
        }
        if (Backend::updateMesh(slots.wireframe[i], wire, false) != 0) {
            spdlog::warn("Backend::updateMesh() failed for wireframe entity: {}", fmt::streamed(cluster));
            return false;
        }
    }
    QvGlobals->get<QvMeshChangedComponent>(cluster).reserved0 = false;
    return true;
}

} // namespace

void updateShadedMeshes(QvEntity solver) {
    for (const QvEntity marker : Scene::findMembers(solver, kMarker, false)) {
        auto* flags = QvGlobals->try_get<QvMeshChangedComponent>(marker);
        const auto* drawable = QvGlobals->try_get<QvRenderDrawableComponent>(marker);
        if (flags == nullptr || drawable == nullptr || !drawable->visible || !flags->reserved0)
            continue;
        updateMesh(marker);
        // The rebuild may have added storages; look the flags up again.
        QvGlobals->get<QvMeshChangedComponent>(marker).reserved0 = false;
    }
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    const double hardEdgeDegrees = options != nullptr ? options->hardEdgeDegrees : QvOptionCache{}.hardEdgeDegrees;
    for (const QvEntity cluster : Scene::findMembers(solver, kCluster, false)) {
        const auto* flags = QvGlobals->try_get<QvMeshChangedComponent>(cluster);
        if (flags == nullptr || !flags->reserved0 || !QvGlobals->all_of<QvClusterPieces>(cluster))
            continue;
        if (!rebuildCluster(cluster, hardEdgeDegrees))
            return;
    }
}

} // namespace Quorvel::Renderer3D
