// The outline pass in a 64 x 64 viewport looking straight down over a transparent background: rings tagged with
// alpha 254 around shaded bodies (interior 255, background 0), per-item stencil references against merged combined
// groups, the uniform slots' growth and the limits on references and slots.
#include "render/webgpu/outline_pass.h"

#include "render/outline_offsets.h"
#include "render/renderer3d.h"
#include "render/webgpu/capture.h"

#include "overlay_fixture.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using QvTest::Rgba;
using WebGPU::passes;

class OutlinePassTest : public QvTest::OverlayPassTest {
protected:
    void SetUp() override {
        QvTest::OverlayPassTest::SetUp();
        if (IsSkipped())
            return;
        options().drawBackground = false;
    }

    // A shaded grey box with an outline of the same shape, at x on the floor plane.
    void outlinedBox(double x, float thickness, QvRenderTechnique technique = QvRenderTechnique::kOutline,
                     std::int32_t group = 0) {
        items(QvRenderTechnique::kShaded)
            .push_back(item(RenderItem::kBoxShaded, x, 0, 1.0, {0.5f, 0.5f, 0.5f, 1}, false));
        RenderItem ring = item(RenderItem::kBoxShaded, x, 0, 1.0, {1, 1, 0, 1}, false);
        ring.thickness = thickness;
        ring.outlineGroup = group;
        items(technique).push_back(ring);
    }

    // Counts of the alphas of the frame; any other alpha is counted as `other`.
    struct Alphas {
        int clear = 0, ring = 0, solid = 0, other = 0;
    };
    Alphas alphas() const {
        Alphas counts;
        for (int y = 0; y < int(kSize); ++y)
            for (int x = 0; x < int(kSize); ++x) {
                const int a = at(x, y).a;
                (a == 0 ? counts.clear : a == 254 ? counts.ring : a == 255 ? counts.solid : counts.other) += 1;
            }
        return counts;
    }
};

TEST_F(OutlinePassTest, RingPixelsHaveAlpha254InteriorsAlpha255AndTheBackgroundZero) {
    struct Case {
        float thickness;
        bool touchesTheEdge;
    };
    // A ring is the silhouette shifted along a square of radius t: for this box of about 17 pixels a ring of 20
    // stands apart from it.
    const Case cases[] = {{1.0f, true}, {2.0f, true}, {20.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness);
        items(QvRenderTechnique::kShaded).clear();
        items(QvRenderTechnique::kOutline).clear();
        outlinedBox(0, c.thickness);
        render();
        const Alphas counts = alphas();
        EXPECT_EQ(counts.other, 0);
        EXPECT_GT(counts.ring, 0);
        EXPECT_GT(counts.solid, 0);
        EXPECT_GT(counts.clear, 0);
        const Rgba centre = at(32, 32);
        EXPECT_EQ(centre.a, 255);
        EXPECT_NEAR(centre.b, centre.r, 2) << "the grey body, not the yellow ring";
        EXPECT_GT(centre.b, 10);
        // The first pixel right of the silhouette along the middle row, and the ring's colour wherever it is.
        int edge = 32;
        while (edge < int(kSize) && at(edge, 32).a == 255)
            ++edge;
        ASSERT_LT(edge, int(kSize));
        EXPECT_EQ(at(edge, 32).a == 254, c.touchesTheEdge);
        for (int y = 0; y < int(kSize); ++y)
            for (int x = 0; x < int(kSize); ++x)
                if (at(x, y).a == 254) {
                    const Rgba p = at(x, y);
                    ASSERT_GT(p.r, 250);
                    ASSERT_GT(p.g, 250);
                    ASSERT_LT(p.b, 5);
                }
        if (c.touchesTheEdge) {
            const int t = int(c.thickness);
            EXPECT_EQ(at(edge + t - 1, 32).a, 254) << "t pixels wide";
            EXPECT_EQ(at(edge + t + 1, 32).a, 0);
        }
    }
}

TEST_F(OutlinePassTest, OverlappingItemsEachGetAFullRingAndACombinedGroupOneMergedSilhouette) {
    // Two boxes overlapping by a third: a per-layer ring of the left box runs across the right box's body, with
    // alpha 254 over opaque geometry; outlined as one group, the right box's body stays solid.
    struct Case {
        QvRenderTechnique technique;
        bool ringInside;
        std::vector<std::uint32_t> references;
    };
    const Case cases[] = {{QvRenderTechnique::kOutline, true, {2, 3}},
                          {QvRenderTechnique::kCombinedOutline, false, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.technique));
        for (auto technique :
             {QvRenderTechnique::kShaded, QvRenderTechnique::kOutline, QvRenderTechnique::kCombinedOutline})
            items(technique).clear();
        outlinedBox(-0.7, 2.0f, c.technique, 7);
        outlinedBox(0.7, 2.0f, c.technique, 7);
        render();
        EXPECT_EQ(passes().outline->references(), c.references);
        // The left box's right edge lies inside the right box.
        const auto rightCentre = mapTo({0.7, 1, 0});
        const auto leftEdge = mapTo({0.3, 1, 0});
        bool ring = false;
        for (int x = leftEdge[0]; x <= leftEdge[0] + 3; ++x)
            ring = ring || at(x, 32).a == 254;
        EXPECT_EQ(ring, c.ringInside);
        EXPECT_EQ(at(rightCentre[0] + 2, 32).a, 255);
    }
}

TEST_F(OutlinePassTest, CombinedGroupsAreDrawnInAscendingOrderWithAReferenceEach) {
    outlinedBox(-2.0, 1.0f, QvRenderTechnique::kCombinedOutline, 7);
    outlinedBox(0.0, 1.0f, QvRenderTechnique::kCombinedOutline, 3);
    outlinedBox(2.0, 1.0f, QvRenderTechnique::kCombinedOutline, 7);
    // A per-layer item of kBehind takes its reference first, kFront after the groups.
    outlinedBox(0.0, 1.0f, QvRenderTechnique::kOutline);
    items(QvRenderTechnique::kOutline, QvRenderLayer::kFront) = items(QvRenderTechnique::kOutline);
    items(QvRenderTechnique::kOutline, QvRenderLayer::kBehind) = items(QvRenderTechnique::kOutline);
    items(QvRenderTechnique::kOutline).clear();
    render();
    EXPECT_EQ(passes().outline->references(), (std::vector<std::uint32_t>{2, 3, 4, 5}))
        << "kBehind, group 3, group 7, kFront";
    EXPECT_EQ(passes().outline->usedBytes, 5u * 256u);
}

TEST_F(OutlinePassTest, SlotsDoubleAndOnly254ItemsOfALayerAreOutlined) {
    EXPECT_EQ(passes().outline->slots(), 254u);
    auto& outlined = items(QvRenderTechnique::kOutline);
    for (int i = 0; i < 300; ++i)
        outlined.push_back(item(RenderItem::kBoxShaded, 0, 0, 0.05, {1, 1, 0, 1}, false));
    render();
    EXPECT_EQ(passes().outline->slots(), 508u);
    EXPECT_EQ(QvGpuBufferGetSize(passes().outline->uniformBuffer), 508u * 256u);
    const auto& references = passes().outline->references();
    ASSERT_EQ(references.size(), 254u);
    EXPECT_EQ(references.front(), 2u);
    EXPECT_EQ(references.back(), 255u);
    EXPECT_EQ(passes().outline->usedBytes, 254u * 256u);
    // Combined groups beyond the references share 1.
    auto& combined = items(QvRenderTechnique::kCombinedOutline);
    combined = {item(RenderItem::kBoxShaded, 0, 0, 0.05, {1, 1, 0, 1}, false),
                item(RenderItem::kBoxShaded, 0, 0, 0.05, {1, 1, 0, 1}, false)};
    combined[1].outlineGroup = 1;
    render();
    EXPECT_EQ(passes().outline->references().size(), 256u);
    EXPECT_EQ(passes().outline->references().back(), 1u);
    outlined.resize(3);
    combined.clear();
    render();
    EXPECT_EQ(passes().outline->slots(), 508u) << "never shrinks";
}

TEST_F(OutlinePassTest, AnItemWithoutAMeshKeepsItsSlotButTakesNoReference) {
    outlinedBox(-2.0, 1.0f);
    outlinedBox(0.0, 1.0f);
    outlinedBox(2.0, 1.0f);
    items(QvRenderTechnique::kOutline)[1].meshIndex = 9999;
    render();
    EXPECT_EQ(passes().outline->references(), (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(passes().outline->usedBytes, 3u * 256u);
}

TEST_F(OutlinePassTest, TheFrameRendererDrawsTheOverlaysInItsSceneImage) {
    // Through the 3D layer's own entry: the outline ring and a ghost beside the body reach the scene image.
    outlinedBox(0, 2.0f);
    options().ghostOpacity = 1.0;
    items(QvRenderTechnique::kGhostFrames).push_back(item(RenderItem::kBoxShaded, -2.5, 2.5, 0.5, {0, 0, 1, 1}, false));
    ASSERT_EQ(Renderer3D::renderViewport(viewport), kSuccess);
    const QvImageCapture image = WebGPU::captureSceneTexture();
    ASSERT_TRUE(image.isValid());
    ASSERT_EQ(image.width, int(kSize));
    const auto alpha = [&image](int x, int y) {
        return image.bytes.at((std::size_t(y) * kSize + std::size_t(x)) * 4 + 3);
    };
    EXPECT_EQ(alpha(32, 32), 255);
    int edge = 32;
    while (edge < int(kSize) && alpha(edge, 32) == 255)
        ++edge;
    ASSERT_LT(edge, int(kSize));
    EXPECT_EQ(alpha(edge, 32), 254);
    const auto ghost = mapTo({-2.5, 0.5, 2.5});
    const std::size_t blue = image.isBGRA ? 0 : 2;
    EXPECT_GT(image.bytes.at((std::size_t(ghost[1]) * kSize + std::size_t(ghost[0])) * 4 + blue), 250);
}

TEST(OutlineDistinctOffsets, DrawEveryShiftOfTheTableOnce) {
    // The copies paint one colour without blending, so the pixels are those of the set of shifts the table's drawn
    // rows hold: the pass's rows must give the same set, with no shift twice and zeros after.
    const std::vector<std::int8_t>& packed = Backend::getPackedOutlineOffsetData();
    std::array<std::uint32_t, WebGPU::kOutlineThicknesses> counts{};
    const std::vector<std::int8_t> distinct = WebGPU::distinctOffsets(packed, counts);
    ASSERT_EQ(distinct.size(), packed.size());
    const auto shiftAt = [](const std::vector<std::int8_t>& table, std::size_t row, std::size_t column) {
        const std::size_t at = row * 256 + column * 2;
        return std::pair<int, int>{table[at], table[at + 1]};
    };
    for (std::size_t column = 0; column < counts.size(); ++column) {
        SCOPED_TRACE(column + 1);
        const std::uint64_t rows = Backend::getOutlineOffsetsCount(std::int32_t(column) + 1);
        std::set<std::pair<int, int>> drawn, kept;
        for (std::size_t row = 0; row < rows; ++row)
            drawn.insert(shiftAt(packed, row, column));
        for (std::size_t row = 0; row < counts[column]; ++row)
            EXPECT_TRUE(kept.insert(shiftAt(distinct, row, column)).second) << "row " << row << " repeats a shift";
        EXPECT_EQ(kept, drawn);
        for (std::size_t row = counts[column]; row < 128; ++row)
            ASSERT_EQ(shiftAt(distinct, row, column), (std::pair<int, int>{0, 0})) << "row " << row;
    }
    // Each ring offset is listed twice: thickness 1 draws 4 of its 8 rows, thickness 2 12 of 24.
    EXPECT_EQ(counts[0], 4u);
    EXPECT_EQ(counts[1], 12u);
    EXPECT_EQ(WebGPU::distinctOffsets({}, counts).size(), 0u);
    EXPECT_EQ(counts[1], 0u) << "no table, no copies";
}

TEST(OutlineThickness, IsTruncatedWithinTheTable) {
    struct Case {
        float thickness;
        std::int32_t drawn;
    };
    const Case cases[] = {{2.7f, 2},
                          {1.0f, 1},
                          {0.5f, 1},
                          {-3.0f, 1},
                          {20.0f, 20},
                          {300.0f, 20},
                          {std::numeric_limits<float>::quiet_NaN(), 1},
                          {std::numeric_limits<float>::infinity(), 1}};
    for (const Case& c : cases)
        EXPECT_EQ(WebGPU::outlineThickness(c.thickness), c.drawn) << c.thickness;
}

} // namespace
