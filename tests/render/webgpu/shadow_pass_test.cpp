// Soft ray-traced shadows seen through Phong shading with no ambient light, so that a floor pixel's red is the
// visibility the kernels left for it (up to the cosine of the light on the floor): a box above a white floor, lit
// from above and aside, casts a shadow whose penumbra matches the closed form of a disc-shaped light as wide as the
// cone; penumbra pixels take more than one sample exactly when the ray budget leaves some, on the grid of fractions
// the sample count allows; lit tiles at the image border keep their light; and the edge cases of the pass. Also the
// ray budget's conversion from the viewport's setting.
#include "render/item_bounds.h"
#include "render/webgpu/scene_pass.h"
#include "render/webgpu/shadow_pass.h"
#include "render/webgpu/sky_pass.h"

#include "qvtest/core.h"
#include "top_view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using WebGPU::state;

TEST(RayBudget, MillionsBecomeAClampedCountWithAFloorOfAThousand) {
    constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();
    const struct {
        double millions;
        std::uint32_t rays;
    } cases[] = {{5.0, 5000000},
                 {0.0011, 1100},
                 {0.001, 1000},
                 {0.0005, 1000},
                 {0.0, 1000},
                 {-3.0, 1000},
                 {std::nan(""), 1000},
                 {4294.967295, kMost},
                 // Beyond a 32-bit count: the count it can hold, not whatever the conversion leaves.
                 {5000.0, kMost},
                 {1e300, kMost},
                 {std::numeric_limits<double>::infinity(), kMost}};
    for (const auto& c : cases)
        EXPECT_EQ(WebGPU::rayBudget(c.millions), c.rays) << c.millions << " million";
}

// The fraction of a unit disc on the side x < s of a chord.
double discShare(double s) {
    return 0.5 + (s * std::sqrt(1.0 - s * s) + std::asin(s)) / M_PI;
}

double discChordFor(double share) {
    double lo = -1.0, hi = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (discShare(mid) < share ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

class SoftShadowTest : public QvTest::TopViewTest {
protected:
    // The light's slope: it falls along (a, -1, 0), towards +x.
    static constexpr double kSlope = 0.5;
    // The floor's top and the caster's upper right edge (along z), whose shadow edge is measured.
    static constexpr double kFloorTop = 0.1;
    static constexpr double kEdgeX = 0.5;
    static constexpr double kEdgeY = 3.5;

    SoftShadowTest() { size = 128; }

    void SetUp() override {
        QvTest::TopViewTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NE(WebGPU::passes().shadow, nullptr);
        for (QvGpuComputePipeline kernel : WebGPU::passes().shadow->kernels)
            ASSERT_NE(kernel, nullptr);
        options().shadowMode = 2;
        view().drawShadows = true;
        view().lightingModel = 0;
        view().lightAmbientStrength = 0.0;
        view().lightSpecularStrength = 0.0;
        view().lightDirection = {float(kSlope), -1.0f, 0.0f};
        view().lightSize = 10;
        view().maxRayCountMillions = 5.0;
        // A white floor 20 x 20 with its top at y = 0.1, filling the view, and a box 1 wide, 1 high and 4 deep
        // floating from y = 2.5 to 3.5 (the box mesh spans -1 to 1 on each axis).
        addBox(Math::Matrix4d::scaling({10, 0.1, 10}), false);
        addBox(Math::Matrix4d::translation({0, 3, 0}) * Math::Matrix4d::scaling({0.5, 0.5, 2}), false);
    }

    void TearDown() override {
        if (viewport != QvNull)
            options().shadowMode = QvOptionCache{}.shadowMode;
        QvTest::TopViewTest::TearDown();
    }

    static QvOptionCache& options() { return QvGlobals->ctx().get<QvOptionCache>(); }

    std::vector<RenderItem>& shadedItems() {
        return QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kShaded][QvRenderLayer::kInside];
    }

    void addBox(const Math::Matrix4d& transform, bool matte) {
        RenderItem made;
        made.meshIndex = Backend::getPrimitiveMeshIndex(RenderItem::kBoxShaded);
        made.isLine = 0;
        made.primitiveType = RenderItem::kBoxShaded;
        made.transform = transform;
        made.color = {1, 1, 1, 1};
        made.matte = matte;
        Render::worldBounds(*Backend::getMeshByIndex(made.meshIndex), transform, made.bounds);
        shadedItems().push_back(made);
    }

    void renderFrame() {
        Backend::prepareFrame(viewport);
        QvTest::renderSceneImage(
            size, {0, 0, 0, 0},
            [](QvGpuRenderPass pass) {
                WebGPU::passes().sky->draw(pass);
                WebGPU::passes().scene->drawMatteDepth(pass);
                WebGPU::passes().scene->draw(pass);
            },
            pixels);
    }

    // The light's cosine on the floor, and the red of a fully lit floor pixel.
    static double floorCosine() { return 1.0 / std::sqrt(1.0 + kSlope * kSlope); }
    static double litRed() { return 255.0 * floorCosine(); }

    // The window column of a point on the floor's top at z = 0, unrounded.
    double column(double x) const {
        const auto& render = QvGlobals->get<QvViewportRenderComponent>(viewport);
        const Math::Vector4d clip = render.projection * QvGlobals->get<QvCameraComponent>(camera).viewMatrix *
                                    Math::Vector4d{{x, kFloorTop, 0.0}, 1.0};
        return (clip[0] / clip[3] + 1.0) * 0.5 * size;
    }

    // The floor's x under the centre of a window column.
    double floorX(double col) const {
        const double c0 = column(0.0), c1 = column(1.0);
        return (col + 0.5 - c0) / (c1 - c0);
    }

    // The rows that see the floor within 0.6 of z = 0, well inside the caster's depth.
    std::vector<int> middleRows() {
        std::vector<int> rows;
        // -z is up on screen.
        for (int y = mapTo({2, kFloorTop, -0.6})[1]; y <= mapTo({2, kFloorTop, 0.6})[1]; ++y)
            rows.push_back(y);
        return rows;
    }

    // The columns across the shadow's right edge: from inside its core to the lit floor beyond.
    std::pair<int, int> edgeColumns() const { return {int(column(1.6)), int(column(3.9))}; }

    // The floor x where the visibility, averaged over the middle rows, first rises through `level` going right.
    double crossing(double level) {
        const std::vector<int> rows = middleRows();
        const auto [from, to] = edgeColumns();
        double before = 0.0;
        for (int x = from; x <= to; ++x) {
            double sum = 0.0;
            for (int y : rows)
                sum += red(x, y);
            const double v = sum / double(rows.size()) / 255.0;
            if (x > from && before < level && v >= level)
                return floorX(x - 1 + (level - before) / (v - before));
            before = v;
        }
        return std::nan("");
    }

    // The closed form: a floor point at x sees the edge's cone of directions, a disc of radius `cone` about the
    // light's direction, cut by the edge along a chord; the visible share falls from 1 to 0 across the penumbra.
    static double expectedCrossing(double level, double cone) {
        const double height = kEdgeY - kFloorTop;
        const double w = discChordFor(1.0 - level) * cone;
        return kEdgeX + height * (kSlope - w) / (1.0 + kSlope * w);
    }

    // Pixels of the middle rows across the shadow's edge whose red is neither that of a shadowed pixel nor that of
    // a lit one.
    int fractionalPixels(double shadowed = 0.0, double lit = litRed(), int channel = 0) {
        int count = 0;
        const auto [from, to] = edgeColumns();
        for (int y : middleRows())
            for (int x = from; x <= to; ++x) {
                const double value = byte(x, y, channel);
                count += value > std::min(shadowed, lit) + 4 && value < std::max(shadowed, lit) - 4;
            }
        return count;
    }

    int byte(int x, int y, int channel) const {
        return pixels.at(std::size_t(y) * QvTest::readbackPitch(size) + std::size_t(x) * 4 + std::size_t(channel));
    }
};

TEST_F(SoftShadowTest, ThePenumbraWidensWithTheLightSizeAsADiscLightsClosedForm) {
    double widths[2] = {};
    const int sizes[2] = {10, 20};
    for (int i = 0; i < 2; ++i) {
        view().lightSize = sizes[i];
        renderFrame();
        const double cone = sizes[i] / 100.0;
        const double low = crossing(0.25), high = crossing(0.75);
        widths[i] = high - low;
        const double expected = expectedCrossing(0.75, cone) - expectedCrossing(0.25, cone);
        SCOPED_TRACE(::testing::Message() << "light size " << sizes[i]);
        // A pixel spans about 0.065 on the floor.
        EXPECT_NEAR(low, expectedCrossing(0.25, cone), 0.1);
        EXPECT_NEAR(high, expectedCrossing(0.75, cone), 0.1);
        EXPECT_NEAR(widths[i], expected, 0.1 + 0.1 * expected);
    }
    EXPECT_GT(widths[1], 1.6 * widths[0]) << "twice the light, about twice the penumbra";
}

TEST_F(SoftShadowTest, PenumbraPixelsTakeAsManySamplesAsTheBudgetLeaves) {
    view().lightSize = 30;
    // One ray per pixel uses up a budget of a thousand: every pixel near the penumbra keeps its single ray.
    view().maxRayCountMillions = 0.0;
    renderFrame();
    EXPECT_EQ(fractionalPixels(), 0);
    // The tiles the penumbra crosses, from the single rays (only they are left near it).
    int varianceTiles = 0;
    for (std::uint32_t ty = 0; ty < size / 32; ++ty)
        for (std::uint32_t tx = 0; tx < size / 32; ++tx) {
            double sum = 0.0;
            for (std::uint32_t y = 0; y < 32; ++y)
                for (std::uint32_t x = 0; x < 32; ++x)
                    sum += red(int(tx * 32 + x), int(ty * 32 + y)) > litRed() / 2 ? 1.0 : 0.0;
            const double mean = sum / 1024.0;
            varianceTiles += mean > 0.05 && mean < 0.95;
        }
    ASSERT_GT(varianceTiles, 0);

    // Every lit pixel of the view traces its single ray. Two and a half more rays per pixel of those tiles leave a
    // sample count of 2 (3 should the kernels see one tile fewer at the 5 % margins): each pixel near them traces
    // two to four rays and keeps the share that got through.
    const double singleRays = double(size) * double(size);
    view().maxRayCountMillions = (singleRays + 2.5 * 1024.0 * varianceTiles) / 1e6;
    renderFrame();
    const double shares[] = {0.0, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 1.0};
    int between = 0;
    const auto [from, to] = edgeColumns();
    for (int y : middleRows())
        for (int x = from; x <= to; ++x) {
            const double r = red(x, y);
            double nearest = 1e9;
            for (double share : shares)
                nearest = std::min(nearest, std::abs(r - 255.0 * std::min(share, floorCosine())));
            EXPECT_LE(nearest, 1.5) << "pixel " << x << ", " << y << " red " << r;
            between += r > 8 && r < litRed() - 8;
        }
    EXPECT_GT(between, 20) << "the penumbra is sampled";

    // The default budget: up to 32 samples per pixel, finer shares.
    view().maxRayCountMillions = 5.0;
    renderFrame();
    EXPECT_GT(fractionalPixels(), between);
}

TEST_F(SoftShadowTest, LitTilesAtTheImageBorderKeepTheirLight) {
    // The left two tile columns are lit floor and lit box top, no tile near them has penumbra structure, so their
    // pixels take the blend of the tile means, which at the border must read the border tiles themselves.
    renderFrame();
    for (int y = 0; y < int(size); y += 3)
        for (int x = 0; x < 20; ++x)
            EXPECT_NEAR(red(x, y), litRed(), 1.5) << "pixel " << x << ", " << y;
    for (int x = 0; x < 40; x += 3)
        for (int y : {0, 1, 2, 5, 10, int(size) - 1})
            EXPECT_NEAR(red(x, y), litRed(), 1.5) << "pixel " << x << ", " << y;
}

TEST_F(SoftShadowTest, EdgeCases) {
    const struct {
        const char* name;
        std::int32_t shadowOption;
        bool ssao;
        bool onlyMattes;
        double millions;
        int resizeTo;
        bool gbufferDrawn;
        bool kernelsRun;
        int fractional;
    } cases[] = {
        // Hard shadows cast their ray in the scene shader: no kernels, so no shares, but the G-buffer for SSAO.
        {"occlusion on, soft shadows off", 1, true, false, 5.0, 0, true, false, 0},
        {"neither", 1, false, false, 5.0, 0, false, false, 0},
        {"soft shadows", 2, false, false, 5.0, 0, true, true, 1},
        // Mattes are drawn into the G-buffer too, so the soft shadow falls on a matte floor.
        {"only mattes", 2, false, true, 5.0, 0, true, true, 1},
        {"a budget below a thousandth of a million", 2, false, false, 0.0005, 0, true, true, 0},
        {"a resized viewport", 2, false, false, 5.0, 96, true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options().shadowMode = c.shadowOption;
        view().drawSSAO = c.ssao;
        view().maxRayCountMillions = c.millions;
        if (c.onlyMattes) {
            shadedItems().clear();
            addBox(Math::Matrix4d::scaling({10, 0.1, 10}), true);
            shadedItems().back().castShadow = false;
            addBox(Math::Matrix4d::translation({0, 3, 0}) * Math::Matrix4d::scaling({0.5, 0.5, 2}), true);
        }
        if (c.resizeTo != 0) {
            // A frame at the old size, so that its images and bind groups exist when the size changes.
            renderFrame();
            view().size = {c.resizeTo, c.resizeTo};
            QvViewportFn{viewport}.computeProjectionMatrix();
        }
        WebGPU::State& g = state();
        g.gbufferBindGroupDirty = true;
        renderFrame();
        EXPECT_EQ(!g.gbufferBindGroupDirty, c.gbufferDrawn);
        EXPECT_EQ(g.shadowBindGroup != nullptr && !g.shadowBindGroupDirty, c.kernelsRun);
        if (c.resizeTo != 0) {
            const auto side = std::uint32_t(c.resizeTo);
            EXPECT_EQ(g.shadowVisibility.width, side);
            EXPECT_EQ(g.shadowTileMean.width, (side + 31) / 32);
            EXPECT_EQ(g.gbufferNormal.height, side);
            EXPECT_FALSE(g.sceneBindGroupDirty);
            view().size = {int(size), int(size)};
            QvViewportFn{viewport}.computeProjectionMatrix();
            continue;
        }
        // The shadow's core, beside the lit floor.
        const auto [sx, sy] = mapTo({1.45, kFloorTop, 0.0});
        const auto [lx, ly] = mapTo({-3.0, kFloorTop, 0.0});
        if (c.onlyMattes) {
            // Headless, a white matte is transparent black with the shadow's darkness as its alpha.
            EXPECT_GE(byte(sx, sy, 3), 253);
            EXPECT_LE(byte(lx, ly, 3), 2);
            EXPECT_GT(fractionalPixels(255.0, 0.0, 3), 20) << "the matte's penumbra is soft";
            shadedItems().clear();
            addBox(Math::Matrix4d::scaling({10, 0.1, 10}), false);
            addBox(Math::Matrix4d::translation({0, 3, 0}) * Math::Matrix4d::scaling({0.5, 0.5, 2}), false);
            continue;
        }
        EXPECT_LE(red(sx, sy), 1);
        EXPECT_NEAR(red(lx, ly), litRed(), 1.5);
        if (c.fractional == 0)
            EXPECT_EQ(fractionalPixels(), 0);
        else
            EXPECT_GT(fractionalPixels(), 20);
    }
}

} // namespace
