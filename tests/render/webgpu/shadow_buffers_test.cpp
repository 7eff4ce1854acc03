// The ray-traced shadows' GPU buffers: their growth, the per-frame upload rule, the device-limit check, and the
// hard shadow the scene shader traces through them: a box above a lit floor darkens the floor where the light
// from the side puts its shadow, only while shadows are on.
#include "render/webgpu/shadow_buffers.h"

#include "foundation/logging.h"
#include "render/item_bounds.h"
#include "render/raytracing.h"
#include "render/shadow_setup.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/sky_pass.h"

#include "qvtest/core.h"
#include "top_view_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::state;

TEST(ShadowUploadSetting, OnlyALeadingOneUploadsEveryFrame) {
    const struct {
        const char* value;
        bool always;
    } cases[] = {{nullptr, false}, {"", false},     {"0", false}, {"1", true},
                 {"10", true},     {"true", false}, {" 1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(WebGPU::shadowUploadAlwaysFrom(c.value), c.always) << (c.value != nullptr ? c.value : "(unset)");
}

class ShadowBuffersTest : public QvTest::TopViewTest {
protected:
    void SetUp() override {
        QvTest::TopViewTest::SetUp();
        if (IsSkipped())
            return;
        view().drawShadows = true;
        // Light falling down and towards +x, so a box's shadow lands beside it as seen from above.
        view().lightDirection = {1.0f, -1.0f, 0.0f};
        setLoggingErrorStream(&warnings);
    }

    void TearDown() override {
        setLoggingErrorStream(nullptr);
        state().maxStorageBufferBindingSize = 134217728;
        state().shadowDataOverLimit = false;
        state().shadowDataEmpty = true;
        QvTest::TopViewTest::TearDown();
    }

    std::vector<RenderItem>& shadedItems() {
        return QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside];
    }

    void addBox(const Math::Matrix4d& transform, QvColor colour) {
        RenderItem made;
        made.meshIndex = Backend::getPrimitiveMeshIndex(RenderItem::kBoxShaded);
        made.isLine = 0;
        made.primitiveType = RenderItem::kBoxShaded;
        made.transform = transform;
        made.color = colour;
        Render::worldBounds(*Backend::getMeshByIndex(made.meshIndex), transform, made.bounds);
        shadedItems().push_back(made);
    }

    // A grey floor 10 x 10 with its top at y = 0.1 and a unit box floating at y = 3 above the origin.
    void addScene() {
        // The box mesh spans -1 to 1 on each axis.
        addBox(Math::Matrix4d::scaling({10, 0.1, 10}), {0.5f, 0.5f, 0.5f, 1});
        addBox(Math::Matrix4d::translation({0, 3, 0}) * Math::Matrix4d::scaling({0.5, 0.5, 0.5}),
               {0.5f, 0.5f, 0.5f, 1});
    }

    void frame() {
        Backend::prepareFrame(viewport);
        WebGPU::prepareShadowBvhSbos();
    }

    void renderFrame() {
        frame();
        QvTest::renderSceneImage(
            kSize, {0, 0, 0, 0},
            [](QvGpuRenderPass pass) {
                WebGPU::passes().sky->draw(pass);
                WebGPU::passes().scene->draw(pass);
            },
            pixels);
    }

    std::ostringstream warnings;
};

TEST_F(ShadowBuffersTest, BuffersGrowToTheCountWithAFloorOf64AndNeverShrink) {
    WebGPU::State& g = state();
    EXPECT_EQ(g.shadowTriangleCapacity, 64u) << "made at start-up";
    g.sceneBindGroupDirty = false;
    EXPECT_FALSE(WebGPU::ensureShadowTriCapacity(0));
    EXPECT_FALSE(WebGPU::ensureShadowTriCapacity(64));
    EXPECT_FALSE(g.sceneBindGroupDirty);
    EXPECT_TRUE(WebGPU::ensureShadowTriCapacity(65));
    EXPECT_EQ(g.shadowTriangleCapacity, 65u) << "exactly the count";
    EXPECT_TRUE(g.sceneBindGroupDirty);
    EXPECT_TRUE(g.shadowBindGroupDirty);
    EXPECT_FALSE(WebGPU::ensureShadowTriCapacity(3));
    EXPECT_EQ(g.shadowTriangleCapacity, 65u);
}

TEST_F(ShadowBuffersTest, AnEmptySceneHasNoShadowDataAndKeepsItsBuffers) {
    frame();
    const WebGPU::State& g = state();
    EXPECT_TRUE(g.shadowDataEmpty);
    EXPECT_EQ(g.shadowSceneNodeCapacity, 64u);
    EXPECT_EQ(g.shadowInstanceCapacity, 64u);
    EXPECT_GE(g.shadowMeshNodeCapacity, 64u) << "the meshes' own hierarchies are there all the same";
    EXPECT_FALSE(WebGPU::lastShadowUploads().sceneNodes);
}

TEST_F(ShadowBuffersTest, MeshDataIsUploadedOnlyWhenItChangesOrItsBufferIsNew) {
    addScene();
    frame();
    ASSERT_FALSE(state().shadowDataEmpty);
    EXPECT_TRUE(WebGPU::lastShadowUploads().meshNodes) << "first frame: a new version";
    EXPECT_TRUE(WebGPU::lastShadowUploads().triangles);
    frame();
    const WebGPU::ShadowUploads steady = WebGPU::lastShadowUploads();
    EXPECT_TRUE(steady.sceneNodes);
    EXPECT_TRUE(steady.instances);
    EXPECT_FALSE(steady.meshNodes);
    EXPECT_FALSE(steady.triangles);
    // Buffers made anew (after a release) are filled again though nothing changed.
    WebGPU::destroyRaytracingBuffers();
    state().sceneGeometryDirty = true;
    frame();
    EXPECT_TRUE(WebGPU::lastShadowUploads().meshNodes);
    EXPECT_TRUE(WebGPU::lastShadowUploads().triangles);
}

TEST_F(ShadowBuffersTest, DataOverTheDeviceLimitWarnsOnceAndUploadsNothingUntilItFits) {
    addScene();
    frame();
    const std::uint64_t largest = std::max<std::uint64_t>(
        {Raytracing::GetSceneGpuBvhNodes().size() * 32, Raytracing::GetMeshGpuBvhNodes().size() * 32,
         Raytracing::GetGpuEntityInstances().size() * 80, Raytracing::GetTriangleData().size() * 48});
    state().maxStorageBufferBindingSize = largest - 1;
    frame();
    EXPECT_TRUE(state().shadowDataOverLimit);
    EXPECT_FALSE(WebGPU::lastShadowUploads().sceneNodes);
    const std::string expected = "WebGPU: raytraced-shadow data (" +
                                 std::to_string(Raytracing::GetTriangleData().size()) + " triangles, largest buffer " +
                                 std::to_string(largest) + " bytes) exceeds the device's storage-buffer limit of " +
                                 std::to_string(largest - 1) +
                                 " bytes; shadows are disabled until the scene shrinks.\n";
    EXPECT_EQ(warnings.str(), expected);
    frame();
    EXPECT_EQ(warnings.str(), expected) << "once";

    state().maxStorageBufferBindingSize = largest;
    frame();
    EXPECT_FALSE(state().shadowDataOverLimit);
    EXPECT_TRUE(WebGPU::lastShadowUploads().sceneNodes);
    state().maxStorageBufferBindingSize = largest - 1;
    frame();
    EXPECT_EQ(warnings.str(), expected + expected) << "re-armed once the data fitted";
}

TEST_F(ShadowBuffersTest, ShadowsOffPrepareNoHierarchyAndKeepTheBuffers) {
    addScene();
    view().drawShadows = false;
    frame();
    EXPECT_TRUE(Raytracing::GetSceneGpuBvhNodes().empty()) << "no scene hierarchy built";
    EXPECT_NE(state().shadowSceneNodes, nullptr);
    EXPECT_NE(state().shadowTriangles, nullptr);
}

TEST_F(ShadowBuffersTest, ABoxAboveTheFloorShadowsItOnlyWithShadowsOn) {
    addScene();
    // The light falls along (1, -1, 0): the box's shadow centre reaches the floor top 2.9 units to the right; the
    // point as far to the left stays lit.
    const auto [sx, sy] = mapTo({2.9, 0.1, 0.0});
    const auto [lx, ly] = mapTo({-2.9, 0.1, 0.0});
    renderFrame();
    const int shadowed = red(sx, sy);
    const int lit = red(lx, ly);
    view().drawShadows = false;
    renderFrame();
    const int unshadowed = red(sx, sy);
    // Phong over grey 0.5: ambient 0.25 alone in the shadow, plus the diffuse 1/sqrt(2) in the light.
    EXPECT_NEAR(shadowed, 0.5 * 0.25 * 255, 3);
    EXPECT_NEAR(unshadowed, 0.5 * (0.25 + 0.7071) * 255, 3);
    EXPECT_NEAR(lit, unshadowed, 2);
    EXPECT_EQ(red(lx, ly), lit);
}

} // namespace
