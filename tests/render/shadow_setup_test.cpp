// Shadow set-up of a prepared frame: the cascades' levels and item lists (built no further than their
// construction: only a renderer kind without WebGPU draws them), the instances of a ray-traced frame (which items
// take part, their meshes' roots, the hierarchy id kept across frames) and the ray bias.
#include "render/shadow_setup.h"

#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "records/render_records.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/mesh_slots.h"
#include "render/raytracing.h"
#include "render/render_backend.h"
#include "scene/host/option_cache.h"

#include <quorvel/geometry.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using namespace Quorvel::Renderer3D::Backend;

class ShadowSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        QvGlobals->ctx().insert_or_assign<QvRenderMeshTable>();
        Raytracing::Destroy();
        setDeviceCapabilities();
        camera = QvGlobals->create();
        auto& c = QvGlobals->emplace<QvCameraComponent>(camera);
        c.viewMatrix = Math::Matrix4d::translation({0, 0, -20});
        viewport = QvGlobals->create();
        QvGlobals->emplace<QvRenderItemLists>(viewport);
        auto& v = QvGlobals->emplace<QvViewportComponent>(viewport);
        v.camera = camera;
        v.drawShaded = v.drawShadows = true;
        auto& r = QvGlobals->emplace<QvViewportRenderComponent>(viewport);
        r.size = {400, 300};
        r.projection = Math::Matrix4d{Util3DPerspective()};
        QvGlobals->ctx().get<QvOptionCache>().shadowMode = 1;
    }
    void TearDown() override {
        QvGlobals->destroy(viewport);
        QvGlobals->destroy(camera);
        QvGlobals->ctx().get<QvRenderStateComponent>().api = kWebGPU;
        Raytracing::Destroy();
    }
    static Math::Matrix4<float> Util3DPerspective() {
        Math::Matrix4<float> m = Math::Matrix4<float>::zero();
        m[0][0] = 1.0f;
        m[1][1] = 1.3f;
        m[2][2] = -1.0f;
        m[3][2] = -0.2f;
        m[2][3] = -1.0f;
        return m;
    }
    std::vector<RenderItem>& shadedItems() {
        return QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside];
    }
    static RenderItem caster(std::int32_t mesh, double x, bool casts = true) {
        RenderItem item;
        item.meshIndex = mesh;
        item.isLine = 0;
        item.castShadow = casts;
        item.transform = Math::Matrix4d::translation({x, 0, 0});
        item.bounds = {float(x) - 1, -1, -1, float(x) + 1, 1, 1};
        return item;
    }
    // A cube slot, with or without its hierarchy.
    static std::int32_t cubeSlot(bool bvh) {
        const QvMeshComponent cube = Geometry::Cube3DSolid();
        VertexBufferData data;
        for (const auto& p : cube.vertices)
            data.vertices.push_back(Vertex{Math::Vector3f{p}});
        data.indices = cube.indices;
        std::int32_t slot = -1;
        EXPECT_EQ(Backend::updateMesh(slot, data, bvh), 0);
        return slot;
    }

    QvEntity camera{QvNull};
    QvEntity viewport{QvNull};
};

TEST_F(ShadowSetupTest, ShadowMapCascadesAreBuilt) {
    QvGlobals->ctx().get<QvRenderStateComponent>().api = kVulkan;
    shadedItems() = {caster(0, 0), caster(1, 3, false), caster(2, -3)};
    prepareFrame(viewport);
    ASSERT_EQ(getShadowMode(), kShadowMaps);
    EXPECT_EQ(getShadowMapCascadeCount(), 5u);
    const std::vector<float> expected{25.1189f, 63.0957f, 158.489f, 398.107f, 1000.0f};
    ASSERT_EQ(getShadowCascadeLevels().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(getShadowCascadeLevels()[i], expected[i], 1e-3f * expected[i]);
    EXPECT_EQ(getLightSpaceMatrices().size(), 6u) << "one more than the splits";
    const auto& cascades = getShadowMapCascadeRenderItems();
    ASSERT_EQ(cascades.size(), 5u);
    for (const auto& cascade : cascades) {
        ASSERT_EQ(cascade.size(), 2u) << "the casters only";
        EXPECT_TRUE(cascade[0].castShadow && cascade[1].castShadow);
    }

    shadedItems().clear();
    prepareFrame(viewport);
    ASSERT_EQ(getShadowMapCascadeRenderItems().size(), 5u);
    for (const auto& cascade : getShadowMapCascadeRenderItems())
        EXPECT_TRUE(cascade.empty());
}

TEST_F(ShadowSetupTest, RayTracedFramesPlaceTheCastersWithHierarchies) {
    const std::int32_t traced = cubeSlot(true);
    const std::int32_t plain = cubeSlot(false);
    ASSERT_NE(QvGlobals->ctx().get<QvRenderMeshTable>().entries[std::size_t(traced)].bvh, 0u);
    struct Case {
        const char* what;
        std::vector<RenderItem> items;
        std::size_t instances;
    };
    const std::vector<Case> cases = {
        {"no caster", {}, 0},
        {"one caster", {caster(traced, 0)}, 1},
        {"two casters and what is left out",
         {caster(traced, 0), caster(traced, 4), caster(-1, 1), caster(99, 2), caster(traced, 3, false),
          caster(plain, 5)},
         2},
    };
    std::uint64_t sceneId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shadedItems() = c.items;
        prepareFrame(viewport);
        ASSERT_EQ(getShadowMode(), kRaytraced);
        if (sceneId == 0)
            sceneId = getSceneBvhId();
        EXPECT_EQ(getSceneBvhId(), sceneId) << "kept across frames";
        EXPECT_FALSE(Raytracing::FlatMeshBvhNodesAreDirty()) << "flattened before the scene update";
        EXPECT_EQ(Raytracing::GetSceneBvhById(sceneId).instances.size(), c.instances);
        ASSERT_EQ(Raytracing::GetGpuEntityInstances().size(), c.instances);
        EXPECT_EQ(Raytracing::GetSceneGpuBvhNodes().empty(), c.instances == 0);
        for (const auto& instance : Raytracing::GetGpuEntityInstances()) {
            EXPECT_EQ(instance.meshRootNode, 0u);
            const float x = -instance.inverseModel[3][0];
            EXPECT_TRUE(x == 0.0f || x == 4.0f) << "the inverse of the item's placement";
        }
    }
    EXPECT_NE(sceneId, 0u);
}

TEST_F(ShadowSetupTest, RayBiasGrowsWithTheCameraDistance) {
    struct Case {
        float distance, bias;
    };
    for (const Case& c : {Case{25, 0.1f}, Case{0, 0}, Case{250, 1.0f}, Case{-25, -0.1f}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_FLOAT_EQ(getShadowRayBias(c.distance), c.bias);
    }
}

} // namespace

// The backend's shut-down leaves no cascade and no hierarchy for a later start to draw with.
TEST_F(ShadowSetupTest, TheBackendsShutDownDropsTheCascadesAndTheHierarchies) {
    const std::int32_t traced = cubeSlot(true);
    ASSERT_NE(QvGlobals->ctx().get<QvRenderMeshTable>().entries[std::size_t(traced)].bvh, 0u);
    Raytracing::FlatternMeshBvhNodes();
    ASSERT_FALSE(Raytracing::GetMeshGpuBvhNodes().empty());
    // Cascades are made only by a renderer kind without WebGPU.
    QvGlobals->ctx().get<QvRenderStateComponent>().api = kVulkan;
    shadedItems() = {caster(traced, 0)};
    prepareFrame(viewport);
    ASSERT_FALSE(getShadowCascadeLevels().empty());
    ASSERT_FALSE(getLightSpaceMatrices().empty());

    EXPECT_EQ(Backend::destroy(), kSuccess);
    EXPECT_TRUE(getShadowCascadeLevels().empty());
    EXPECT_TRUE(getLightSpaceMatrices().empty());
    EXPECT_TRUE(Raytracing::GetMeshGpuBvhNodes().empty());
    EXPECT_TRUE(Raytracing::GetMeshBvhRootNodeOffsets().empty());
}
