// The wire and ghost passes in a 64 x 64 viewport looking straight down: thick wire lines as shifted copies, the
// three layers from one instance buffer, and the ghosts' stencil scheme (hidden by their live body, blended once,
// opacity clamped, one blend constant per ghost frame in blend mode 1).
#include "render/webgpu/ghost_pass.h"
#include "render/webgpu/wire_pass.h"

#include "overlay_fixture.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using QvTest::kSky;
using QvTest::OverlayPassTest;
using QvTest::Rgba;
using WebGPU::passes;

TEST_F(OverlayPassTest, AThickWireLineIsDrawnAsCopiesShiftedByWholePixels) {
    // A green box outline of half-size 2 seen from above: its left and right edges cross the middle row.
    struct Case {
        float thickness;
        int minimum, maximum;
    };
    const Case cases[] = {{1.0f, 2, 4}, {3.0f, 6, 8}, {5.0f, 10, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        auto& wire = items(QvRenderTechnique::kWireframe);
        wire.clear();
        RenderItem box = item(RenderItem::kBoxWireframe, 0, 0, 4.0, {0, 1, 0, 1}, true);
        box.thickness = c.thickness;
        wire.push_back(box);
        render();
        const int t = int(c.thickness);
        EXPECT_EQ(passes().wire->instances().size(), std::size_t(t * t));
        int minimum = 0, maximum = 0;
        for (const Backend::Instance& copy : passes().wire->instances()) {
            minimum = std::min({minimum, copy.offsetX, copy.offsetY});
            maximum = std::max({maximum, copy.offsetX, copy.offsetY});
        }
        EXPECT_EQ(minimum, -(t / 2));
        EXPECT_EQ(maximum, t / 2);
        const int drawn = greenPixelsInRow(32);
        EXPECT_GE(drawn, c.minimum) << "two edges of " << t << " pixels";
        EXPECT_LE(drawn, c.maximum);
    }
}

TEST_F(OverlayPassTest, LayersAreDrawnBehindInsideFrontFromOneInstanceBuffer) {
    // One box outline per layer, each far from the others: a wrong first instance would paint one layer's box in
    // another's colour.
    items(QvRenderTechnique::kWireframe, QvRenderLayer::kBehind)
        .push_back(item(RenderItem::kBoxWireframe, -2.5, 0, 0.8, {1, 0, 0, 1}, true));
    items(QvRenderTechnique::kWireframe, QvRenderLayer::kInside)
        .push_back(item(RenderItem::kBoxWireframe, 0, 0, 0.8, {0, 1, 0, 1}, true));
    items(QvRenderTechnique::kWireframe, QvRenderLayer::kFront)
        .push_back(item(RenderItem::kBoxWireframe, 2.5, 0, 0.8, {0, 0, 1, 1}, true));
    // A shaded item filed as wire is not this pass's to draw.
    items(QvRenderTechnique::kWireframe, QvRenderLayer::kFront)
        .push_back(item(RenderItem::kBoxShaded, 0, -2.5, 1.0, {1, 1, 1, 1}, false));
    render();

    const auto& commands = passes().wire->commands();
    ASSERT_EQ(commands.size(), 4u);
    for (std::size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].firstInstance, std::int32_t(i)) << "instances of later layers follow earlier ones";
    EXPECT_GE(passes().wire->storage.capacity(), 64u);

    struct Probe {
        const char* what;
        double x;
        int channel;
    };
    const Probe probes[] = {{"behind, red", -2.5, 0}, {"inside, green", 0, 1}, {"front, blue", 2.5, 2}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        // Along the row through the shape's centre, the pixels of its own colour.
        const auto [cx, cy] = mapTo({probe.x, 0, 0});
        int own = 0, other = 0;
        for (int x = cx - 9; x <= cx + 9; ++x) {
            const Rgba p = at(x, cy);
            const int values[3] = {p.r, p.g, p.b};
            for (int c = 0; c < 3; ++c)
                if (values[c] > 150)
                    (c == probe.channel ? own : other) += 1;
        }
        EXPECT_GT(own, 0);
        EXPECT_EQ(other, 0);
    }
    const Rgba shaded = atWorld(0.0, -2.5);
    EXPECT_NEAR(shaded.r, kSky, 1) << "the filled box is not drawn as lines";
}

TEST_F(OverlayPassTest, AGhostExactlyOnItsLiveBodyLeavesNoVisiblePixel) {
    items(QvRenderTechnique::kShaded).push_back(item(RenderItem::kBoxShaded, 0, 0, 1.5, {0.2f, 0.4f, 0.8f, 1}, false));
    render();
    const std::vector<std::uint8_t> without = pixels;

    options().ghostOpacity = 1.0;
    items(QvRenderTechnique::kGhostFrames).push_back(item(RenderItem::kBoxShaded, 0, 0, 1.5, {1, 0, 0, 1}, false));
    render();
    ASSERT_EQ(passes().ghost->originalCommands().size(), 1u);
    int differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        differing += std::abs(int(pixels[i]) - int(without[i])) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0);

    // Moved off its body, the same ghost shows.
    items(QvRenderTechnique::kGhostFrames).front().transform =
        Math::Matrix4d::translation({2.5, 0, 0}) * Math::Matrix4d::scaling({1.5, 1.5, 1.5});
    render();
    EXPECT_GE(atWorld(3.5, 0.0).r, 250);
    EXPECT_LE(atWorld(0.0, 0.0).r, 60) << "where the body covers it, it stays hidden";
}

TEST_F(OverlayPassTest, GhostOpacityIsClampedAndOverlappingGhostsBlendOnce) {
    struct Case {
        double opacity;
        int red, green;
    };
    // A red ghost over the sky's 0.2: red = opacity + (1 - opacity) 0.2, green = (1 - opacity) 0.2.
    const Case cases[] = {{0.5, 153, 26}, {2.0, 255, 0}, {-1.0, kSky, kSky}, {1.0, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        options().ghostOpacity = c.opacity;
        auto& ghosts = items(QvRenderTechnique::kGhostFrames);
        ghosts.clear();
        // Two ghosts of one body overlapping in the middle.
        ghosts.push_back(item(RenderItem::kBoxShaded, -0.75, 0, 2.0, {1, 0, 0, 1}, false));
        ghosts.push_back(item(RenderItem::kBoxShaded, 0.75, 0, 2.0, {1, 0, 0, 1}, false));
        render();
        for (double x : {-1.5, 0.0, 1.5}) {
            const Rgba p = atWorld(x, 0.0);
            EXPECT_NEAR(p.r, c.red, 2) << "x " << x;
            EXPECT_NEAR(p.g, c.green, 2) << "x " << x;
        }
    }
}

TEST_F(OverlayPassTest, BlendModeOneDrawsAGhostFrameLayerPerFrameWithItsAlpha) {
    options().ghostBlendMode = 1;
    options().ghostOpacity = 1.0;
    auto& ghosts = items(QvRenderTechnique::kGhostFrames);
    RenderItem half = item(RenderItem::kBoxShaded, -2.0, 0, 1.5, {1, 0, 0, 0.5f}, false);
    half.ghostGroup = 7;
    RenderItem quarter = item(RenderItem::kBoxShaded, 2.0, 0, 1.5, {1, 0, 0, 0.25f}, false);
    quarter.ghostGroup = 3;
    RenderItem sameFrame = item(RenderItem::kBoxShaded, 0.0, -2.5, 1.0, {1, 0, 0, 0.9f}, false);
    sameFrame.ghostGroup = 7;
    ghosts = {half, quarter, sameFrame};
    render();

    const auto& layers = passes().ghost->layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].key, 7);
    EXPECT_FLOAT_EQ(layers[0].alpha, 0.5f) << "a layer takes its first item's alpha";
    EXPECT_EQ(layers[0].commands.size(), 2u);
    EXPECT_EQ(layers[1].key, 3);
    EXPECT_EQ(passes().ghost->blendConstants(), (std::vector<float>{1.0f, 0.5f, 0.25f}));
    for (const Backend::Instance& instance : passes().ghost->instances())
        EXPECT_FLOAT_EQ(instance.color.r, 1.0f) << "colours are not scaled in this mode";

    EXPECT_NEAR(atWorld(-2.0, 0.0).r, 153, 2);
    EXPECT_NEAR(atWorld(2.0, 0.0).r, 102, 2);
    EXPECT_NEAR(atWorld(0.0, -2.5).r, 153, 2) << "the frame's alpha, not the item's";

    // Any other mode scales the colour by the alpha and blends at the opacity.
    options().ghostBlendMode = 0;
    render();
    EXPECT_TRUE(passes().ghost->layers().empty());
    EXPECT_NEAR(atWorld(-2.0, 0.0).r, 128, 2);
    EXPECT_NEAR(atWorld(2.0, 0.0).r, 64, 2);
}

TEST_F(OverlayPassTest, TheInstanceBuffersGrowToTheExactNeedAndNeverShrink) {
    auto& ghosts = items(QvRenderTechnique::kGhostFrames);
    for (int i = 0; i < 65; ++i)
        ghosts.push_back(item(RenderItem::kBoxShaded, 0, 0, 0.1, {1, 0, 0, 1}, false));
    render();
    EXPECT_EQ(passes().ghost->storage.capacity(), 65u);
    EXPECT_EQ(QvGpuBufferGetSize(passes().ghost->storage.buffer()), 65u * 96u);
    EXPECT_FALSE(passes().ghost->storage.bindGroupDirty());
    ghosts.resize(40);
    render();
    EXPECT_EQ(passes().ghost->storage.capacity(), 65u);

    // A ghost without a mesh keeps its instance but draws nothing.
    ghosts = {item(RenderItem::kBoxShaded, 0, 0, 2.0, {1, 0, 0, 1}, false)};
    ghosts.front().meshIndex = 9999;
    options().ghostOpacity = 1.0;
    render();
    EXPECT_EQ(passes().ghost->instances().size(), 1u);
    EXPECT_NEAR(atWorld(0.0, 0.0).r, kSky, 1);
}

TEST(GhostOpacity, IsClampedToZeroOne) {
    struct Case {
        double option;
        float opacity;
    };
    const Case cases[] = {{0.25, 0.25f}, {1.5, 1.0f}, {-0.5, 0.0f}, {std::nan(""), 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(WebGPU::ghostOpacity(c.option), c.opacity) << c.option;
}

} // namespace
