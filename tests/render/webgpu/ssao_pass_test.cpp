// Ambient occlusion seen through the matcap shading, whose result is the occlusion factor itself over a white
// matcap lit head-on: the floor where it meets a low step darkens, open floor and the sky do not, and with
// occlusion off or at strength 0 nothing darkens.
#include "render/item_bounds.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/sky_pass.h"
#include "render/webgpu/ssao_pass.h"

#include "qvtest/core.h"
#include "top_view_fixture.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

class SsaoPassTest : public QvTest::TopViewTest {
protected:
    void SetUp() override {
        QvTest::TopViewTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NE(WebGPU::passes().ssao->pass.pipeline, nullptr);
        view().lightingModel = 2;
        view().lightDirection = {0.0f, -1.0f, 0.0f};
        view().drawSSAO = true;
        // Two units above the floor a pixel spans 0.025 units, so the kernel's taps of up to 0.25 reach a few pixels.
        auto& c = QvGlobals->get<QvCameraComponent>(camera);
        c.transform = QvTest::lookingDown(2.0);
        c.viewMatrix = c.transform.inverted();
        c.distance = 2;
        // A floor with its top at y = 0.1 from x = -0.5 on (the sky shows left of it) and a step 0.1 high over x
        // from 0 to 4.
        addBox(Math::Matrix4d::translation({2.25, 0, 0}) * Math::Matrix4d::scaling({2.75, 0.1, 5}));
        addBox(Math::Matrix4d::translation({2, 0.15, 0}) * Math::Matrix4d::scaling({2, 0.05, 5}));
    }

    void TearDown() override {
        options().ssaoStrength = QvOptionCache{}.ssaoStrength;
        QvTest::TopViewTest::TearDown();
    }

    static QvOptionCache& options() { return QvGlobals->ctx().get<QvOptionCache>(); }

    // The box mesh spans -1 to 1 on each axis.
    void addBox(const Math::Matrix4d& transform) {
        RenderItem made;
        made.meshIndex = Backend::getPrimitiveMeshIndex(RenderItem::kBoxShaded);
        made.isLine = 0;
        made.primitiveType = RenderItem::kBoxShaded;
        made.transform = transform;
        made.color = {1, 1, 1, 1};
        Render::worldBounds(*Backend::getMeshByIndex(made.meshIndex), transform, made.bounds);
        QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside].push_back(made);
    }

    // Red at the floor beside the step, on open floor and on the sky beyond the floor's edge.
    std::array<int, 3> sample() {
        Backend::prepareFrame(viewport);
        QvTest::renderSceneImage(
            kSize, {0, 0, 0, 0},
            [](QvGpuRenderPass pass) {
                WebGPU::passes().sky->draw(pass);
                WebGPU::passes().scene->draw(pass);
            },
            pixels);
        const auto corner = mapTo({-0.02, 0.1, 0.0});
        const auto open = mapTo({-0.35, 0.1, 0.0});
        return {red(corner[0], corner[1]), red(open[0], open[1]), red(0, corner[1])};
    }
};

TEST_F(SsaoPassTest, AConcaveCornerIsDarkerThanOpenFloor) {
    const auto [corner, open, sky] = sample();
    EXPECT_LT(corner, open - 20) << "the step hides part of the sky from the floor beside it";
    EXPECT_GE(open, 250) << "a flat floor occludes nothing";
    EXPECT_NEAR(sky, 51, 1) << "background pixels are not occluded";
}

TEST_F(SsaoPassTest, NothingDarkensWithOcclusionOffOrAtStrengthZero) {
    const struct {
        const char* what;
        bool on;
        double strength;
    } cases[] = {{"off", false, 1.0}, {"strength 0", true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view().drawSSAO = c.on;
        options().ssaoStrength = c.strength;
        const auto [corner, open, sky] = sample();
        EXPECT_GE(corner, 254);
        EXPECT_GE(open, 254);
        EXPECT_NEAR(sky, 51, 1);
    }
}

} // namespace
