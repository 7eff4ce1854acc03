/*
 * Packs meshes into one shared vertex array and one shared index array, with a table entry and
 * bounds per slot. A rebuild starts from an entity: its description, scale and convex pieces
 * become a shaded and a wireframe mesh, which Backend::updateMesh writes into the slots numbered
 * in SolidMeshIndexComponent. When a slot component is destroyed, its handler empties the slots it
 * names. A slot number is an index into the table, so entries are appended and emptied but not
 * removed.
 */
#include "render/mesh_slots.h"

#include "foundation/registry/globals.h"
#include "io/geometry/shape_mesh.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/mesh_slot_records.h"
#include "records/render_records.h"
#include "records/transform_records.h"
#include "render/raytracing.h"
#include "render/render_backend.h"
#include "render/util3d.h"
#include "render/webgpu/webgpu_device.h"
#include "scene/text_forms.h"

#include <quorvel/convex_mesh.h>
#include <quorvel/geometry.h>
#include <quorvel/math/quaternion.h>

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace Quorvel::Renderer3D::Backend {

namespace {

QvRenderMeshTable& meshTable() {
    return QvGlobals->ctx().emplace<QvRenderMeshTable>();
}

// Replaces the entry's range of the shared arrays with the new data, moving the ranges behind it.
void replaceRange(QvRenderMeshTable& table, std::size_t at, const VertexBufferData& data) {
    QvRenderMeshEntry& entry = table.entries[at];
    // Signed, since a mesh may shrink: going from 10 vertices to 4 gives -6, and an entry behind
    // it at offset 30 moves to 24.
    const auto vertexShift = std::int64_t(data.vertices.size()) - std::int64_t(entry.vertexCount);
    const auto indexShift = std::int64_t(data.indices.size()) - std::int64_t(entry.indexCount);
    const auto vertexBegin = table.vertices.begin() + entry.vertexOffset;
    table.vertices.erase(vertexBegin, vertexBegin + entry.vertexCount);
    // The erase invalidates vertexBegin, so the place is worked out again from the offset.
    table.vertices.insert(table.vertices.begin() + entry.vertexOffset, data.vertices.begin(), data.vertices.end());
    const auto indexBegin = table.indices.begin() + entry.indexOffset;
    table.indices.erase(indexBegin, indexBegin + entry.indexCount);
    table.indices.insert(table.indices.begin() + entry.indexOffset, data.indices.begin(), data.indices.end());
    for (QvRenderMeshEntry& other : table.entries) {
        if (&other == &entry)
            continue;
        if (other.vertexOffset >= entry.vertexOffset + entry.vertexCount && other.vertexOffset > entry.vertexOffset)
            other.vertexOffset = std::uint32_t(std::int64_t(other.vertexOffset) + vertexShift);
        if (other.indexOffset >= entry.indexOffset + entry.indexCount && other.indexOffset > entry.indexOffset)
            other.indexOffset = std::uint32_t(std::int64_t(other.indexOffset) + indexShift);
    }
    // Written last, because the loop above needs the old counts to tell which ranges lay behind
    // this one.
    entry.vertexCount = std::uint32_t(data.vertices.size());
    entry.indexCount = std::uint32_t(data.indices.size());
}

} // namespace

// The checks come before any change, so a refused call leaves both the table and the caller's slot
// as they were. Empty data is refused only for a negative slot.
std::uint16_t updateMesh(std::int32_t& slot, const VertexBufferData& data, bool bvh) {
    if (getAPI() != kWebGPU)
        return 1;
    if (slot < 0 && (data.vertices.empty() || data.indices.empty()))
        return 1;
    // Stored indices count from each mesh's own first vertex, so a draw has to add the entry's
    // vertex offset. Without base vertex support that is impossible; the 0 keeps the caller from
    // logging a failure.
    if (!supportsDrawIndexedBaseVertex())
        return 0;
    QvRenderMeshTable& table = meshTable();
    std::size_t at = 0;
    // A number past the table's end is treated like a missing slot: a new entry is appended and
    // its number overwrites the caller's.
    if (slot < 0 || std::size_t(slot) >= table.entries.size()) {
        at = table.entries.size();
        // Starts as an empty range at the end of both arrays, so replaceRange erases nothing and
        // appends the data.
        table.entries.push_back({std::uint32_t(table.vertices.size()), 0, std::uint32_t(table.indices.size()), 0, 0});
        table.localBounds.resize(std::max(table.localBounds.size(), at + 1));
        slot = std::int32_t(at);
    } else {
        at = std::size_t(slot);
    }
    replaceRange(table, at, data);
    WebGPU::setSceneGeometryDirty();
    const AABB box = Util3D::ComputeAABB(data.vertices);
    table.localBounds[at] = {box.min[0], box.min[1], box.min[2], box.max[0], box.max[1], box.max[2]};
    if (bvh) {
        QvRenderMeshEntry& entry = table.entries[at];
        Raytracing::DestroyMeshBvh(entry.bvh);
        entry.bvh = Raytracing::CreateMeshBvhFromVertexData(data.vertices, data.indices);
    }
    return 0;
}

// Looks the table up without creating it, so a release before the first upload does nothing.
// Negative slots are ignored, which lets the destroy handlers pass on slots that were never
// filled.
void releaseMeshSlot(std::int32_t slot) {
    auto* table = QvGlobals->ctx().find<QvRenderMeshTable>();
    if (table == nullptr || slot < 0 || std::size_t(slot) >= table->entries.size())
        return;
    QvRenderMeshEntry& entry = table->entries[std::size_t(slot)];
    // Clearing the handle keeps a second release of the same slot from destroying the hierarchy
    // twice.
    if (entry.bvh != 0) {
        Raytracing::DestroyMeshBvh(entry.bvh);
        entry.bvh = 0;
    }
    // The entry keeps its place, as removing it would renumber the slots behind it that other
    // components still hold.
    entry.vertexCount = 0;
    entry.indexCount = 0;
}

} // namespace Quorvel::Renderer3D::Backend

namespace Quorvel::Renderer3D {

namespace {

// Runs while the component can still be read, the last chance to learn its slot numbers.
void onSolidMeshIndexDestroyed(Ecs::Registry& registry, QvEntity entity) {
    const auto& slots = registry.get<SolidMeshIndexComponent>(entity);
    Backend::releaseMeshSlot(slots.shaded);
    Backend::releaseMeshSlot(slots.wireframe);
    Backend::releaseMeshSlot(slots.trajectory);
}

void onClusterMeshIndexDestroyed(Ecs::Registry& registry, QvEntity entity) {
    const auto& slots = registry.get<ClusterMeshIndexComponent>(entity);
    for (const std::int32_t slot : slots.shaded)
        Backend::releaseMeshSlot(slot);
    for (const std::int32_t slot : slots.wireframe)
        Backend::releaseMeshSlot(slot);
}

void onLimitMeshIndexDestroyed(Ecs::Registry& registry, QvEntity entity) {
    const auto& slots = registry.get<LimitMeshIndexComponent>(entity);
    Backend::releaseMeshSlot(slots.twist);
    Backend::releaseMeshSlot(slots.swing);
    Backend::releaseMeshSlot(slots.linear);
}

Vertex pointVertex(const Math::Vector3d& p) {
    Vertex v;
    v.position = Math::Vector3f{p};
    return v;
}

// A piece's indices count from its own first vertex, so they are raised by the vertices already in
// data: after a piece of 8 vertices, index 0 of the next becomes 8.
void appendPieces(const std::vector<QvConvexMeshComponent>& pieces, bool hard, VertexBufferData& data) {
    for (const QvConvexMeshComponent& piece : pieces) {
        if (piece.hard != hard)
            continue;
        const auto base = std::uint32_t(data.vertices.size());
        for (const auto& p : piece.vertices)
            data.vertices.push_back(pointVertex(p));
        for (const std::uint32_t i : piece.lineIndices)
            data.indices.push_back(i + base);
    }
}

void appendShape(const QvMeshComponent& mesh, const auto& placePoint, VertexBufferData& data) {
    const auto base = std::uint32_t(data.vertices.size());
    for (const auto& p : mesh.vertices)
        data.vertices.push_back(pointVertex(placePoint(p)));
    for (const std::uint32_t i : mesh.indices)
        data.indices.push_back(i + base);
}

} // namespace

void connectMeshSlotRelease() {
    QvGlobals->on_destroy<SolidMeshIndexComponent>().connect<&onSolidMeshIndexDestroyed>();
    QvGlobals->on_destroy<ClusterMeshIndexComponent>().connect<&onClusterMeshIndexDestroyed>();
    QvGlobals->on_destroy<LimitMeshIndexComponent>().connect<&onLimitMeshIndexDestroyed>();
}

// Has to name the same pairs as connectMeshSlotRelease, or a handler left out here would stay
// connected.
void disconnectMeshSlotRelease() {
    QvGlobals->on_destroy<SolidMeshIndexComponent>().disconnect<&onSolidMeshIndexDestroyed>();
    QvGlobals->on_destroy<ClusterMeshIndexComponent>().disconnect<&onClusterMeshIndexDestroyed>();
    QvGlobals->on_destroy<LimitMeshIndexComponent>().disconnect<&onLimitMeshIndexDestroyed>();
}

VertexBufferData wireframeMeshVertexBufferData(QvEntity entity) {
    VertexBufferData data;
    const auto* description = QvGlobals->try_get<QvGeometryDescriptionComponent>(entity);
    const auto* scale = QvGlobals->try_get<QvScaleComponent>(entity);
    const auto* pieces = QvGlobals->try_get<std::vector<QvConvexMeshComponent>>(entity);
    // Markers carry all three; anything else has no shape to draw.
    if (description == nullptr || scale == nullptr)
        return data;
    const std::vector<QvConvexMeshComponent> none;
    const auto& convex = pieces != nullptr ? *pieces : none;

    using Math::Matrix4d;
    // The offset is scaled here because the shape matrix holds only rotation and translation;
    // sizes are scaled point by point in the cases below.
    const Math::Vector3d offset = scale->matrix.rotationScaling() * description->offset;
    // Read from right to left: a point is turned about X, then Y, then Z, and moved by the offset
    // last.
    const Matrix4d shape = Matrix4d::translation(offset) *
                           Matrix4d::rotationZ(Math::Rad<double>{description->rotation[2]}) *
                           Matrix4d::rotationY(Math::Rad<double>{description->rotation[1]}) *
                           Matrix4d::rotationX(Math::Rad<double>{description->rotation[0]});
    const Math::Vector3d& s = scale->absolute;
    switch (static_cast<QvGeometryType>(description->type)) {
    case QvGeometryType::kBox: {
        // An extent of 4 under a scale of 1.5 gives a half extent of 3.
        const Math::Vector3d half{description->extents[0] * 0.5 * s[0], description->extents[1] * 0.5 * s[1],
                                  description->extents[2] * 0.5 * s[2]};
        appendShape(
            Geometry::Cube3DWireframe(),
            [&](const Math::Vector3d& p) {
                return shape.transformPoint({p[0] * half[0], p[1] * half[1], p[2] * half[2]});
            },
            data);
        break;
    }
    case QvGeometryType::kSphere: {
        // A quarter turn about Z, applied before the radius and the placement. The radius takes
        // the X scale alone, so an uneven scale still leaves a sphere.
        const Math::Quaternion<double> quarterTurn{{0.0, 0.0, 0.7071067811865475}, 0.7071067811865476};
        const double radius = description->radius * s[0];
        appendShape(
            Geometry::Sphere3DWireframe(32, 32),
            [&](const Math::Vector3d& p) { return shape.transformPoint(quarterTurn.transformVector(p) * radius); },
            data);
        break;
    }
    case QvGeometryType::kCapsule:
    case QvGeometryType::kCylinder: {
        // The length follows the scale of the axis it lies along, the radius that of the other:
        // for a length along Y, Y scales the length and X the radius.
        const double radial = description->capsuleLengthAlongY ? s[0] : s[1];
        const double lengthwise = description->capsuleLengthAlongY ? s[1] : s[0];
        const float r = static_cast<float>(description->radius * radial);
        // Measured in radii, as the points are multiplied by r afterwards: radius 0.5 and length 2
        // at scale 1 give 2, which comes out as 1, half the length.
        const float halfLength = static_cast<float>(lengthwise * description->length / r) * 0.5f;
        // A radius of 0 leaves nothing to draw (and would divide by zero).
        if (r > 0.0f && std::isfinite(halfLength))
            appendShape(
                Geometry::Capsule3DWireframe(8, 1, 16, halfLength),
                [&](const Math::Vector3d& p) { return shape.transformPoint(p * double(r)); }, data);
        break;
    }
    case QvGeometryType::kConvexHull:
    case QvGeometryType::kTaperedCapsule:
        appendPieces(convex, false, data);
        break;
    default:
        break;
    }
    // Pieces with the hard flag are added whatever the type, even one that reached default; a hull
    // gets its unflagged pieces first, then these.
    appendPieces(convex, true, data);
    return data;
}

// Builds both meshes before uploading either. The shaded upload goes first, and if it is refused
// the wireframe slot stays as it was. That happens, for one, when an entity without description or
// scale, and so with empty shaded data, has no shaded slot yet.
void updateMesh(QvEntity entity) {
    if (!QvGlobals->valid(entity))
        return;
    auto& slots = QvGlobals->get_or_emplace<SolidMeshIndexComponent>(entity);
    const auto* description = QvGlobals->try_get<QvGeometryDescriptionComponent>(entity);
    const auto* scale = QvGlobals->try_get<QvScaleComponent>(entity);
    const auto* pieces = QvGlobals->try_get<std::vector<QvConvexMeshComponent>>(entity);
    VertexBufferData shaded;
    if (description != nullptr && scale != nullptr) {
        const std::vector<QvConvexMeshComponent> none;
        const QvMeshComponent mesh = Geometry::ShapeFromDescription(*description, *scale, pieces ? *pieces : none);
        shaded.vertices.reserve(mesh.vertices.size());
        shaded.indices.reserve(mesh.indices.size());
        // Normals are used only when there is one per vertex; otherwise the loop would read past
        // the end of the list.
        const bool withNormals = mesh.normals.size() == mesh.vertices.size();
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            Vertex v = pointVertex(mesh.vertices[i]);
            if (withNormals)
                v.normal = v.smoothNormalA = v.smoothNormalB = Math::Vector3f{mesh.normals[i]};
            shaded.vertices.push_back(v);
        }
        shaded.indices = mesh.indices;
    }
    const VertexBufferData wireframe = wireframeMeshVertexBufferData(entity);
    // The upload works on a copy that is stored by a fresh lookup on success, so a refused upload
    // leaves the component alone and the slots reference is not needed after the call.
    std::int32_t shadedSlot = slots.shaded;
    if (Backend::updateMesh(shadedSlot, shaded, true) != 0) {
        spdlog::warn("Backend::updateMesh() failed for shaded entity: {}", fmt::streamed(entity));
        return;
    }
    QvGlobals->get<SolidMeshIndexComponent>(entity).shaded = shadedSlot;
    std::int32_t wireframeSlot = QvGlobals->get<SolidMeshIndexComponent>(entity).wireframe;
    // No hierarchy is asked for here, since the wireframe's indices form lines and not triangles.
    if (Backend::updateMesh(wireframeSlot, wireframe, false) != 0) {
        spdlog::warn("Backend::updateMesh() failed for wireframe entity: {}", fmt::streamed(entity));
        return;
    }
    QvGlobals->get<SolidMeshIndexComponent>(entity).wireframe = wireframeSlot;
}

} // namespace Quorvel::Renderer3D
