// Mesh slots through the render driver's mesh table (the seam the GPU backend later reads): uploads and in-place
// replacement, releases by the destroy handlers, the marker mesh rebuild and its failure paths, and the wireframe
// shapes against hand-worked corners.
#include "render/mesh_slots.h"

#include "foundation/registry/globals.h"
#include "records/geometry_description.h"
#include "records/mesh_slot_records.h"
#include "records/render_records.h"
#include "records/transform_records.h"
#include "render/raytracing.h"
#include "render/render_backend.h"

#include <quorvel/convex_mesh.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Drives the mesh table held in the registry context and reads it back after each step. Uploads go
// in through Backend::updateMesh or through the updateMesh that takes a marker, and slots are
// emptied by destroying the components that name them. The slot number is passed by reference and
// starts at -1. The render state's api decides whether an upload is accepted, so tests switch it
// to provoke a refusal. The wireframe test leaves the table alone and checks the vertex data
// returned for a marker.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

// Puts the vertices at x = 0, 1, 2 and so on and joins the first to the last with one line, so
// lineMesh(3) spans x from 0 to 2 with indices {0, 2}. It needs at least one vertex: with none,
// the second index would wrap to the largest 32-bit value.
VertexBufferData lineMesh(int vertices) {
    VertexBufferData data;
    for (int i = 0; i < vertices; ++i)
        data.vertices.push_back(Vertex{{float(i), 0, 0}});
    data.indices = {0, std::uint32_t(vertices - 1)};
    return data;
}

class MeshSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces whatever table an earlier test left in the shared context, so that the first
        // upload of each test gets slot 0.
        QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        Backend::setDeviceCapabilities();
        connectMeshSlotRelease();
    }
    void TearDown() override {
        // The handlers go before the markers are destroyed, so this cleanup releases no slots.
        disconnectMeshSlotRelease();
        // The render state lives in the global context and outlasts the fixture; a test that ended
        // on kVulkan would otherwise make the uploads of the next one fail.
        QvGlobals->ctx().get<QvRenderStateComponent>().api = kWebGPU;
        for (const QvEntity e : made)
            if (QvGlobals->valid(e))
                QvGlobals->destroy(e);
    }
    static QvRenderMeshTable& table() { return QvGlobals->ctx().get<QvRenderMeshTable>(); }
    // Gives an entity the shape, scale and convex pieces that the mesh code reads. The types used
    // here are 0 for a box, 1 for a sphere, 2 for a capsule, 4 for a hull of convex pieces and 5
    // for a plane.
    QvEntity marker(std::int16_t type) {
        const QvEntity e = QvGlobals->create();
        made.push_back(e);
        QvGlobals->emplace<QvGeometryDescriptionComponent>(e).type = type;
        QvGlobals->emplace<QvScaleComponent>(e);
        QvGlobals->emplace<std::vector<QvConvexMeshComponent>>(e);
        return e;
    }
    std::vector<QvEntity> made;
};

TEST_F(MeshSlotsTest, UploadsAllocateOnceAndReplaceInPlace) {
    // An empty upload without a slot is refused with status 1 and takes no number; the same upload
    // into an existing slot succeeds further down.
    std::int32_t empty = -1;
    EXPECT_EQ(Backend::updateMesh(empty, {}, false), 1);
    EXPECT_EQ(empty, -1);
    EXPECT_TRUE(table().entries.empty());

    std::int32_t a = -1, b = -1;
    ASSERT_EQ(Backend::updateMesh(a, lineMesh(3), false), 0);
    ASSERT_EQ(Backend::updateMesh(b, lineMesh(2), false), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // The bounds are the three minima followed by the three maxima: three vertices at x = 0, 1, 2
    // give 0 to 2 in x.
    EXPECT_EQ(table().localBounds[0], (std::array<float, 6>{0, 0, 0, 2, 0, 0}));

    // Growing the first mesh from 3 to 5 vertices pushes the second from offset 3 to 5, and the
    // total becomes 5 + 2 = 7.
    ASSERT_EQ(Backend::updateMesh(a, lineMesh(5), false), 0);
    EXPECT_EQ(a, 0) << "the slot keeps its number";
    EXPECT_EQ(table().entries[0].vertexCount, 5u);
    EXPECT_EQ(table().entries[1].vertexOffset, 5u) << "the later mesh moved behind the grown one";
    EXPECT_EQ(table().vertices.size(), 7u);
    // The first mesh ends at index 4 with x = 4, so a 0 at index 5 shows that the second mesh's
    // vertices moved along with its offset.
    EXPECT_EQ(table().vertices[5].position[0], 0.0f);

    // An empty upload into a slot that exists empties it in place.
    ASSERT_EQ(Backend::updateMesh(b, {}, false), 0);
    EXPECT_EQ(table().entries[1].vertexCount, 0u);

    QvGlobals->ctx().get<QvRenderStateComponent>().api = kVulkan;
    std::int32_t c = -1;
    EXPECT_EQ(Backend::updateMesh(c, lineMesh(2), false), 1) << "only the WebGPU kind has a mesh table";
    EXPECT_EQ(c, -1);
}

TEST_F(MeshSlotsTest, DestroyedComponentsReleaseTheirSlots) {
    for (int i = 0; i < 10; ++i) {
        std::int32_t slot = -1;
        ASSERT_EQ(Backend::updateMesh(slot, lineMesh(2), false), 0);
    }
    // -1 and 10 lie just outside the ten slots 0 to 9, one on each side.
    Backend::releaseMeshSlot(-1);
    Backend::releaseMeshSlot(10);
    for (const auto& entry : table().entries)
        EXPECT_EQ(entry.vertexCount, 2u) << "slots out of the table change nothing";

    const QvEntity solid = QvGlobals->create();
    // The -1 stands for a mesh the component does not have; destroying it has to pass over that
    // and still release 4 and 9.
    QvGlobals->emplace<SolidMeshIndexComponent>(solid, 4, -1, 9);
    const QvEntity cluster = QvGlobals->create();
    QvGlobals->emplace<ClusterMeshIndexComponent>(cluster, std::vector<std::int32_t>{1, 2},
                                                  std::vector<std::int32_t>{3});
    QvGlobals->destroy(solid);
    QvGlobals->destroy(cluster);
    // Released slots stay in the table as empty entries, so the numbers that other components hold
    // keep their meaning.
    ASSERT_EQ(table().entries.size(), 10u);
    const std::set<int> released{1, 2, 3, 4, 9};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table().entries[std::size_t(i)].vertexCount, released.contains(i) ? 0u : 2u);
        EXPECT_EQ(table().entries[std::size_t(i)].vertexOffset, std::uint32_t(2 * i)) << "offsets stay";
    }
}

TEST_F(MeshSlotsTest, MarkerMeshRebuild) {
    const QvEntity box = marker(0);
    updateMesh(box);
    // This is a copy, so it still has the slot numbers of the first rebuild after the second one
    // has run.
    const auto slots = QvGlobals->get<SolidMeshIndexComponent>(box);
    EXPECT_GE(slots.shaded, 0);
    EXPECT_GE(slots.wireframe, 0);
    EXPECT_EQ(slots.trajectory, -1);
    // A box has 12 edges with two indices each.
    EXPECT_EQ(table().entries[std::size_t(slots.wireframe)].indexCount, 24u);

    // A failed shaded upload leaves the earlier wireframe as it was.
    QvGlobals->get<QvGeometryDescriptionComponent>(box).extents = {4, 4, 4};
    // This api refuses uploads, so the rebuild stops at the shaded mesh. The extents were changed
    // first so that a new wireframe would show up as different bounds.
    QvGlobals->ctx().get<QvRenderStateComponent>().api = kVulkan;
    const std::array<float, 6> before = table().localBounds[std::size_t(slots.wireframe)];
    updateMesh(box);
    EXPECT_EQ(table().localBounds[std::size_t(slots.wireframe)], before);

    // A plane has no mesh: the component is still made, its slots stay -1.
    QvGlobals->ctx().get<QvRenderStateComponent>().api = kWebGPU;
    const QvEntity plane = marker(5);
    updateMesh(plane);
    const auto planeSlots = QvGlobals->get<SolidMeshIndexComponent>(plane);
    EXPECT_EQ(planeSlots.shaded, -1);
    EXPECT_EQ(planeSlots.wireframe, -1);
}

TEST_F(MeshSlotsTest, UploadsAskingForAHierarchyReplaceItAndReleasesDropIt) {
    Raytracing::Destroy();
    VertexBufferData triangles = lineMesh(3);
    // The three vertices lie on one line, so the triangle has no area, yet it still gets a
    // hierarchy.
    triangles.indices = {0, 1, 2};
    std::int32_t slot = -1;
    ASSERT_EQ(Backend::updateMesh(slot, triangles, true), 0);
    const std::uint64_t first = table().entries[std::size_t(slot)].bvh;
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(Raytracing::MeshBvhExists(first));

    // The same triangle in both windings: six indices, hence two triangle records.
    triangles.indices = {0, 1, 2, 2, 1, 0};
    ASSERT_EQ(Backend::updateMesh(slot, triangles, true), 0);
    const std::uint64_t second = table().entries[std::size_t(slot)].bvh;
    EXPECT_NE(second, first);
    EXPECT_FALSE(Raytracing::MeshBvhExists(first)) << "the old hierarchy goes with the old data";
    EXPECT_EQ(Raytracing::GetMeshBvhById(second).triangles.size(), 2u);

    // Line indices are no triangle list: the slot has no hierarchy then.
    ASSERT_EQ(Backend::updateMesh(slot, lineMesh(3), true), 0);
    EXPECT_EQ(table().entries[std::size_t(slot)].bvh, 0u);
    EXPECT_FALSE(Raytracing::MeshBvhExists(second));

    // Gives the slot a hierarchy again, so that the release below has one to drop.
    ASSERT_EQ(Backend::updateMesh(slot, triangles, true), 0);
    const std::uint64_t third = table().entries[std::size_t(slot)].bvh;
    const QvEntity owner = QvGlobals->create();
    QvGlobals->emplace<SolidMeshIndexComponent>(owner, slot, -1, -1);
    QvGlobals->destroy(owner);
    EXPECT_EQ(table().entries[std::size_t(slot)].bvh, 0u);
    EXPECT_FALSE(Raytracing::MeshBvhExists(third));
    Raytracing::Destroy();
}

// Rounds to four decimals and collects the points in a set, so repeated vertices and rounding
// noise count once: 0.99999 becomes 1.
std::set<std::tuple<float, float, float>> pointsOf(const VertexBufferData& data) {
    std::set<std::tuple<float, float, float>> points;
    for (const Vertex& v : data.vertices)
        points.insert({std::round(v.position[0] * 1e4f) / 1e4f, std::round(v.position[1] * 1e4f) / 1e4f,
                       std::round(v.position[2] * 1e4f) / 1e4f});
    return points;
}

// For a shape centred on the origin this is its half size along the axis; without vertices it is
// 0.
float maxAbs(const VertexBufferData& data, int axis) {
    float m = 0;
    for (const Vertex& v : data.vertices)
        m = std::max(m, std::abs(v.position[axis]));
    return m;
}

TEST_F(MeshSlotsTest, WireframeShapes) {
    const QvEntity box = marker(0);
    // Extents are full edge lengths, so the corners lie at half of them: 1, 2 and 3 from the
    // centre.
    QvGlobals->get<QvGeometryDescriptionComponent>(box).extents = {2, 4, 6};
    const VertexBufferData boxLines = wireframeMeshVertexBufferData(box);
    std::set<std::tuple<float, float, float>> corners;
    for (const float x : {-1.f, 1.f})
        for (const float y : {-2.f, 2.f})
            for (const float z : {-3.f, 3.f})
                corners.insert({x, y, z});
    EXPECT_EQ(pointsOf(boxLines), corners);
    EXPECT_EQ(boxLines.indices.size(), 24u);

    // The offset goes through the scale matrix, not the absolute scale.
    QvGlobals->get<QvGeometryDescriptionComponent>(box).offset = {1, 0, 0};
    auto& scale = QvGlobals->get<QvScaleComponent>(box);
    // Only the matrix changes. The offset of 1 becomes 2 while the half edge stays 1, which puts
    // the farthest corner at 3; scaling the edges as well would give 4.
    scale.matrix = Math::Matrix4d::scaling({2, 1, 1});
    EXPECT_FLOAT_EQ(maxAbs(wireframeMeshVertexBufferData(box), 0), 3.0f) << "moved by (2, 0, 0)";

    const QvEntity sphere = marker(1);
    QvGlobals->get<QvGeometryDescriptionComponent>(sphere).radius = 0.5f;
    auto& sphereScale = QvGlobals->get<QvScaleComponent>(sphere);
    // Three different factors show which one counts: 0.5 x 2 = 1, whereas y would give 1.5 and z
    // would give 2.
    sphereScale.value = {2, 3, 4};
    sphereScale.derive();
    const VertexBufferData sphereLines = wireframeMeshVertexBufferData(sphere);
    for (const Vertex& v : sphereLines.vertices)
        ASSERT_NEAR(v.position.length(), 1.0f, 1e-5f) << "radius 0.5 x the x factor";

    const QvEntity capsule = marker(2);
    auto& capsuleShape = QvGlobals->get<QvGeometryDescriptionComponent>(capsule);
    capsuleShape.length = 2;
    capsuleShape.radius = 0.5f;
    capsuleShape.capsuleLengthAlongY = false;
    const VertexBufferData capsuleLines = wireframeMeshVertexBufferData(capsule);
    EXPECT_NEAR(maxAbs(capsuleLines, 0), 1.5f, 1e-5f) << "straight part to 1, then the cap of radius 0.5";
    EXPECT_NEAR(maxAbs(capsuleLines, 1), 0.5f, 1e-5f);
    // The flag selects the scale factor for the length, not the axis of the mesh: the capsule
    // still lies along x, and the y factor gives 1 x 3 + 0.5 = 3.5.
    capsuleShape.capsuleLengthAlongY = true;
    auto& capsuleScale = QvGlobals->get<QvScaleComponent>(capsule);
    capsuleScale.value = {1, 3, 1};
    capsuleScale.derive();
    EXPECT_NEAR(maxAbs(wireframeMeshVertexBufferData(capsule), 0), 3.5f, 1e-5f) << "the length scales by 3";
    capsuleShape.radius = 0.0f;
    EXPECT_TRUE(wireframeMeshVertexBufferData(capsule).vertices.empty()) << "no radius, nothing to draw";

    const QvEntity hull = marker(4);
    auto& pieces = QvGlobals->get<std::vector<QvConvexMeshComponent>>(hull);
    pieces.resize(3);
    // The positions within a piece may coincide because only indices are checked. Each piece's
    // indices move up by the vertices before it: 0 for the first, 4 for the second, 4 + 6 = 10 for
    // the third.
    pieces[0].vertices.assign(4, {0, 0, 0});
    pieces[0].lineIndices = {0, 3};
    pieces[1].vertices.assign(6, {1, 1, 1});
    pieces[1].lineIndices = {0, 5};
    pieces[2].vertices.assign(2, {2, 2, 2});
    pieces[2].lineIndices = {0, 1};
    pieces[2].hard = true;
    const VertexBufferData hullLines = wireframeMeshVertexBufferData(hull);
    EXPECT_EQ(hullLines.indices, (std::vector<std::uint32_t>{0, 3, 4, 9, 10, 11})) << "hard pieces come last";
    const QvEntity plane = marker(5);
    QvGlobals->get<std::vector<QvConvexMeshComponent>>(plane) = {pieces[2]};
    EXPECT_EQ(wireframeMeshVertexBufferData(plane).indices, (std::vector<std::uint32_t>{0, 1}));
}

} // namespace
