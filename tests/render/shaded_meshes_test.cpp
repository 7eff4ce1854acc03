// The shaded-mesh rebuild of a solver's members: a drawn marker is rebuilt once per raised flag and never per frame,
// an undrawn one waits, a failed upload still lowers the flag; clusters keep their pieces' slots as they shrink,
// wait for their hulls, harden their pieces at the angle of the call and stay flagged when an upload fails.
#include "render/renderer3d.h"

#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/drawable.h"
#include "records/mesh_slot_records.h"
#include "records/render_records.h"
#include "render/mesh_slots.h"
#include "render/raytracing.h"
#include "render/render_backend.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/option_cache.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

class ShadedMeshesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        Backend::setDeviceCapabilities();
        solver = Scene::create(kSolver, "shadedSolver", QvNull);
    }
    void TearDown() override {
        QvGlobals->ctx().get<QvRenderStateComponent>().api = kWebGPU;
        QvGlobals->ctx().get<QvOptionCache>().hardEdgeDegrees = QvOptionCache{}.hardEdgeDegrees;
        for (const QvEntity e : made)
            Scene::destroy(e);
        Scene::destroy(solver);
        Raytracing::Destroy();
    }
    static QvRenderMeshTable& table() { return QvGlobals->ctx().get<QvRenderMeshTable>(); }
    QvEntity member(QvArchetype kind, const char* name) {
        const QvEntity e = Scene::create(kind, name, QvNull);
        EXPECT_EQ(Scene::assign(e, solver), kSuccess);
        made.push_back(e);
        return e;
    }
    static QvMeshChangedComponent& flags(QvEntity e) { return QvGlobals->get<QvMeshChangedComponent>(e); }
    // The hierarchy of a shaded slot: every rebuild builds a new one.
    static std::uint64_t hierarchy(std::int32_t slot) { return slot < 0 ? 0 : table().entries[std::size_t(slot)].bvh; }
    // A closed cube hull from -1 to 1: 8 corners with their diagonal normals, 12 triangles and 12 edges.
    static QvClusterHullComponent cubeHull() {
        QvClusterHullComponent hull;
        for (int k = 0; k < 8; ++k) {
            const Math::Vector3d p{(k & 1) ? 1.0 : -1.0, (k & 2) ? 1.0 : -1.0, (k & 4) ? 1.0 : -1.0};
            hull.vertices.push_back(p);
            hull.normals.push_back(p / std::sqrt(3.0));
        }
        hull.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        hull.lineIndices = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 1, 3, 4, 6, 5, 7, 0, 4, 1, 5, 2, 6, 3, 7};
        return hull;
    }
    QvEntity cluster(const char* name, std::size_t pieces) {
        const QvEntity e = member(kCluster, name);
        auto& p = QvGlobals->get<QvClusterPieces>(e);
        p.count = pieces;
        p.hulls.assign(pieces, cubeHull());
        flags(e).reserved0 = true;
        return e;
    }

    QvEntity solver{QvNull};
    std::vector<QvEntity> made;
};

TEST_F(ShadedMeshesTest, ADrawnMarkerIsRebuiltOncePerShapeChange) {
    const QvEntity drawn = member(kMarker, "drawnMarker");
    const QvEntity hidden = member(kMarker, "hiddenMarker");
    QvGlobals->get<QvRenderDrawableComponent>(hidden).visible = false;
    flags(drawn).reserved0 = flags(hidden).reserved0 = true;

    updateShadedMeshes(solver);
    const SolidMeshIndexComponent slots = QvGlobals->get<SolidMeshIndexComponent>(drawn);
    ASSERT_GE(slots.shaded, 0);
    ASSERT_GE(slots.wireframe, 0);
    const std::uint64_t first = hierarchy(slots.shaded);
    EXPECT_NE(first, 0u) << "shaded shapes cast ray-traced shadows";
    EXPECT_FALSE(flags(drawn).reserved0);
    EXPECT_FALSE(QvGlobals->all_of<SolidMeshIndexComponent>(hidden)) << "not drawn: not rebuilt";
    EXPECT_TRUE(flags(hidden).reserved0) << "and still flagged";

    const std::size_t entries = table().entries.size();
    for (int frame = 0; frame < 3; ++frame)
        updateShadedMeshes(solver);
    EXPECT_EQ(hierarchy(slots.shaded), first) << "steady frames rebuild nothing";
    EXPECT_EQ(table().entries.size(), entries);

    flags(drawn).reserved0 = true;
    updateShadedMeshes(solver);
    EXPECT_NE(hierarchy(slots.shaded), first) << "a new shape is rebuilt";
    EXPECT_EQ(QvGlobals->get<SolidMeshIndexComponent>(drawn).shaded, slots.shaded) << "into the same slot";
    EXPECT_EQ(table().entries.size(), entries);

    // A failed upload is logged and the flag lowered all the same.
    QvGlobals->ctx().get<QvRenderStateComponent>().api = kVulkan;
    flags(drawn).reserved0 = true;
    updateShadedMeshes(solver);
    EXPECT_FALSE(flags(drawn).reserved0);

    QvGlobals->ctx().get<QvRenderStateComponent>().api = kWebGPU;
    QvGlobals->get<QvRenderDrawableComponent>(hidden).visible = true;
    updateShadedMeshes(solver);
    EXPECT_GE(QvGlobals->get<SolidMeshIndexComponent>(hidden).shaded, 0) << "drawn again: rebuilt";
}

TEST_F(ShadedMeshesTest, ClustersKeepTheirPiecesSlots) {
    const QvEntity empty = cluster("emptyCluster", 0);
    const QvEntity three = cluster("threePieces", 3);
    updateShadedMeshes(solver);
    EXPECT_FALSE(flags(empty).reserved0);
    EXPECT_FALSE(QvGlobals->all_of<ClusterMeshIndexComponent>(empty)) << "no piece, no slots";
    const ClusterMeshIndexComponent before = QvGlobals->get<ClusterMeshIndexComponent>(three);
    ASSERT_EQ(before.shaded.size(), 3u);
    ASSERT_EQ(before.wireframe.size(), 3u);
    EXPECT_FALSE(flags(three).reserved0);
    for (const std::int32_t slot : before.shaded)
        EXPECT_NE(hierarchy(slot), 0u);
    EXPECT_EQ(table().entries[std::size_t(before.wireframe[0])].indexCount, 24u) << "the hull's edges";

    // A piece breaks off: the other two keep their slots, the third is forgotten and its meshes stay.
    auto& pieces = QvGlobals->get<QvClusterPieces>(three);
    pieces.count = 2;
    pieces.hulls.resize(2);
    flags(three).reserved0 = true;
    updateShadedMeshes(solver);
    const ClusterMeshIndexComponent after = QvGlobals->get<ClusterMeshIndexComponent>(three);
    EXPECT_EQ(after.shaded, (std::vector<std::int32_t>{before.shaded[0], before.shaded[1]}));
    EXPECT_EQ(after.wireframe, (std::vector<std::int32_t>{before.wireframe[0], before.wireframe[1]}));
    EXPECT_GT(table().entries[std::size_t(before.shaded[2])].vertexCount, 0u);

    // Hulls not cooked yet: tried again later.
    QvGlobals->get<QvClusterPieces>(three).count = 4;
    flags(three).reserved0 = true;
    updateShadedMeshes(solver);
    EXPECT_TRUE(flags(three).reserved0);
    EXPECT_EQ(QvGlobals->get<ClusterMeshIndexComponent>(three).shaded.size(), 2u);

    // A failed upload leaves the flag raised.
    QvGlobals->get<QvClusterPieces>(three).count = 2;
    QvGlobals->ctx().get<QvRenderStateComponent>().api = kVulkan;
    updateShadedMeshes(solver);
    EXPECT_TRUE(flags(three).reserved0);
}

TEST_F(ShadedMeshesTest, PiecesAreHardenedAtTheAngleOfTheCall) {
    const QvEntity e = cluster("hardCluster", 1);
    struct Case {
        double degrees;
        std::uint32_t vertices;
    };
    // The cube's faces meet at 90 degrees: split into four corners per face below that, kept smooth above.
    for (const Case& c : {Case{50.0, 24}, Case{100.0, 8}, Case{50.0, 24}}) {
        SCOPED_TRACE(c.degrees);
        QvGlobals->ctx().get<QvOptionCache>().hardEdgeDegrees = c.degrees;
        flags(e).reserved0 = true;
        updateShadedMeshes(solver);
        const std::int32_t slot = QvGlobals->get<ClusterMeshIndexComponent>(e).shaded[0];
        const QvRenderMeshEntry& entry = table().entries[std::size_t(slot)];
        ASSERT_EQ(entry.vertexCount, c.vertices);
        for (std::uint32_t i = 0; i < entry.vertexCount; ++i) {
            const Vertex& v = table().vertices[entry.vertexOffset + i];
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);
            EXPECT_EQ(v.normal, v.smoothNormalA);
            EXPECT_EQ(v.normal, v.smoothNormalB);
            if (c.vertices == 24) {
                EXPECT_NEAR(std::abs(v.normal[0]) + std::abs(v.normal[1]) + std::abs(v.normal[2]), 1.0f, 1e-5f)
                    << "a face normal";
            }
        }
    }
}

TEST_F(ShadedMeshesTest, PositionsPastTheLastNormalGetZeroNormals) {
    // Four indices are no triangle list: hardening leaves the piece as it is, with two normals for four positions.
    const QvEntity e = cluster("partNormals", 1);
    QvClusterHullComponent& hull = QvGlobals->get<QvClusterPieces>(e).hulls[0];
    hull.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    hull.normals = {{0, 0, 1}, {0, 0, 1}};
    hull.indices = {0, 1, 2, 3};
    hull.lineIndices = {0, 1};
    updateShadedMeshes(solver);
    EXPECT_FALSE(flags(e).reserved0);
    const QvRenderMeshEntry& entry =
        table().entries[std::size_t(QvGlobals->get<ClusterMeshIndexComponent>(e).shaded[0])];
    ASSERT_EQ(entry.vertexCount, 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(table().vertices[entry.vertexOffset + i].normal, (Math::Vector3f{0, 0, i < 2 ? 1.0f : 0.0f})) << i;
    EXPECT_EQ(entry.bvh, 0u) << "no triangle list, no hierarchy";
}

} // namespace
