// The immediate passes in a 64 x 64 viewport looking straight down: filled shapes opaque before transparent from one
// instance array, their storage buffer's growth, and lines expanded on the CPU with the transparent ones sorted far
// to near within each layer.
#include "render/webgpu/immediate_pass.h"

#include "overlay_fixture.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using QvTest::kSky;
using QvTest::OverlayPassTest;
using WebGPU::passes;

using ImmediatePassTest = OverlayPassTest;

// The returned reference points into the vector, so a later push_back that reallocates makes it
// invalid.
RenderItem& filled(std::vector<RenderItem>& list, RenderItem made) {
    list.push_back(made);
    return list.back();
}

// Two ways of having nothing to draw: no list for the technique, then a list that items() has made
// but that is empty. Neither may create the storage buffer.
TEST_F(ImmediatePassTest, NoFilledItemsRecordNothingAndMakeNoBuffer) {
    render();
    EXPECT_EQ(passes().immediate->storage.buffer(), nullptr) << "no entry";
    items(QvRenderTechnique::kImmediateFilled, QvRenderLayer::kFront);
    render();
    EXPECT_EQ(passes().immediate->storage.buffer(), nullptr) << "an empty entry";
    EXPECT_TRUE(passes().immediate->opaqueCommands().empty());
}

TEST_F(ImmediatePassTest, AlphaOneIsOpaqueAndTransparentInstancesFollowTheOpaqueOnes) {
    struct Case {
        float alpha;
        bool transparent;
    };
    // The values sit around the boundary: 0.999 is already transparent, and 1.5 counts as opaque
    // although it is out of range.
    const Case cases[] = {{1.0f, false}, {0.999f, true}, {0.0f, true}, {1.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        auto& list = items(QvRenderTechnique::kImmediateFilled);
        // Assigning replaces the previous case's item, so one render has one instance and one
        // command to count.
        list = {item(RenderItem::kSphereFilled, 0, 0, 1.0, {1, 0, 0, c.alpha}, false)};
        render();
        EXPECT_EQ(passes().immediate->transparentCommands().size(), c.transparent ? 1u : 0u);
        EXPECT_EQ(passes().immediate->opaqueCommands().size(), c.transparent ? 0u : 1u);
    }

    // Three opaque and two transparent instances, the transparent ones submitted first and in the front layer.
    items(QvRenderTechnique::kImmediateFilled).clear();
    auto& front = items(QvRenderTechnique::kImmediateFilled, QvRenderLayer::kFront);
    for (int i = 0; i < 2; ++i)
        filled(front, item(RenderItem::kBoxFilled, 2, 0, 0.5, {0, 0, 1, 0.5f}, false));
    auto& behind = items(QvRenderTechnique::kImmediateFilled, QvRenderLayer::kBehind);
    for (int i = 0; i < 3; ++i)
        filled(behind, item(RenderItem::kBoxFilled, -2, 0, 0.5, {1, 0, 0, 1}, false));
    render();
    // Items of one mesh share a command. The three opaque boxes take instances 0 to 2 and the two
    // transparent ones 3 and 4, although the latter were submitted first; instance 3 having alpha
    // 0.5 confirms where the second group starts.
    const auto& opaque = passes().immediate->opaqueCommands();
    const auto& transparent = passes().immediate->transparentCommands();
    ASSERT_EQ(opaque.size(), 1u);
    ASSERT_EQ(transparent.size(), 1u);
    EXPECT_EQ(opaque[0].firstInstance, 0);
    EXPECT_EQ(opaque[0].instanceCount, 3);
    EXPECT_EQ(transparent[0].firstInstance, 3);
    EXPECT_EQ(transparent[0].instanceCount, 2);
    EXPECT_FLOAT_EQ(passes().immediate->instances()[3].color.a, 0.5f);
}

TEST_F(ImmediatePassTest, ATransparentSphereBlendsInFrontOfAnOpaqueOneAndIsHiddenBehindIt) {
    // Seen from above: an opaque red sphere at height 0 and a half-transparent blue one over it (nearer the camera)
    // or under it. The transparent one is submitted first, in the layer drawn first: it is still drawn after every
    // opaque item.
    struct Case {
        const char* what;
        double height;
        int red, blue;
    };
    // Half blue over full red gives 0.5 * 255, about 128, in both channels. Below the red sphere
    // the blue one fails the depth test and leaves 255 and 0.
    const Case cases[] = {{"in front: blended", 2.0, 128, 128}, {"behind: hidden", -2.0, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& behind = items(QvRenderTechnique::kImmediateFilled, QvRenderLayer::kBehind);
        RenderItem glass = item(RenderItem::kSphereFilled, 0, 0, 1.0, {0, 0, 1, 0.5f}, false);
        glass.transform = Math::Matrix4d::translation({0, c.height, 0});
        behind = {glass};
        items(QvRenderTechnique::kImmediateFilled) = {item(RenderItem::kSphereFilled, 0, 0, 1.0, {1, 0, 0, 1}, false)};
        render();
        const QvTest::Rgba centre = at(32, 32);
        EXPECT_NEAR(centre.r, c.red, 2);
        EXPECT_NEAR(centre.g, 0, 1);
        EXPECT_NEAR(centre.b, c.blue, 2);
        EXPECT_NEAR(at(2, 2).r, kSky, 1);
    }
}

TEST_F(ImmediatePassTest, TheInstanceBufferGrowsToTheExactNeedBeforeTheDrawAndNeverShrinks) {
    auto& list = items(QvRenderTechnique::kImmediateFilled);
    // 65 is one more than a power of two, so a buffer that grew by doubling would show a capacity
    // of 128 instead of the exact count.
    for (int i = 0; i < 65; ++i)
        filled(list, item(RenderItem::kBoxFilled, 0, 0, 0.1, {1, 0, 0, 1}, false));
    render();
    EXPECT_EQ(passes().immediate->storage.capacity(), 65u);
    // An instance takes 96 bytes, so 65 of them need 6240.
    EXPECT_EQ(QvGpuBufferGetSize(passes().immediate->storage.buffer()), 65u * 96u);
    EXPECT_FALSE(passes().immediate->storage.bindGroupDirty()) << "rebuilt before the draw";
    const QvGpuBuffer grown = passes().immediate->storage.buffer();
    // 40 instances fit in the room for 65, so the same buffer handle has to remain.
    list.resize(40);
    render();
    EXPECT_EQ(passes().immediate->storage.buffer(), grown);
    EXPECT_EQ(passes().immediate->storage.capacity(), 65u);

    // An item whose slot has no mesh keeps its instance, draws nothing, and the others still draw.
    list = {item(RenderItem::kBoxFilled, 0, 0, 1.0, {1, 0, 0, 1}, false),
            item(RenderItem::kBoxFilled, -2.5, 0, 0.5, {0, 1, 0, 1}, false)};
    // An index without a mesh. The instance keeps its place in the array, so the green box after
    // it still draws with its own data while the red one leaves the sky visible.
    list[0].meshIndex = 9999;
    render();
    EXPECT_EQ(passes().immediate->instances().size(), 2u);
    EXPECT_NEAR(at(32, 32).r, kSky, 1);
    EXPECT_GT(atWorld(-2.5, 0).g, 250);
}

Line line(std::vector<Math::Vector3f> points, QvColor colour, std::int32_t thickness = 3) {
    Line made;
    made.points = std::move(points);
    made.color = colour;
    made.thickness = thickness;
    return made;
}

TEST_F(ImmediatePassTest, TransparentLinesAreSortedFarToNearWithinEachLayer) {
    // The camera is at (0, 10, 0): a line centred at height 8 is at squared distance 4, at height 7 at 9.
    const QvColor glass{0, 1, 0, 0.5f};
    // The references are kept because drawnLines() returns pointers to these very elements. The
    // lists must not be changed between the render and the comparison.
    auto& inside = lines(QvRenderLayer::kInside);
    inside = {line({{-1, 8, 0}, {1, 8, 0}}, glass), line({}, glass), line({{-1, 7, 1}, {1, 7, 1}}, glass)};
    // Far away but in the front layer: still after every line of the other layers.
    auto& front = lines(QvRenderLayer::kFront);
    front = {line({{-1, -50, 0}, {1, -50, 0}}, glass)};
    auto& behind = lines(QvRenderLayer::kBehind);
    behind = {line({{-1, 9, -1}, {1, 9, -1}}, glass), line({{-1, 0, 2}, {1, 0, 2}}, {1, 0, 0, 1})};
    render();

    // Keys are squared distances from the camera to a line's centre. inside[2] is centred at (0,
    // 7, 1), so its key is 9 + 1 = 10 and it comes before inside[0] with 4; the empty line has 0
    // and goes last. front[0] has 60 * 60 = 3600, yet its layer puts it at the end.
    const std::vector<const Line*>& order = passes().immediateLines->drawnLines();
    const std::vector<const Line*> expected{&behind[1], &behind[0], &inside[2], &inside[0], &inside[1], &front[0]};
    EXPECT_EQ(order, expected) << "opaque first, then far to near per layer, a line without points last";
    EXPECT_GT(passes().immediateLines->opaqueIndexCount(), 0u);
    EXPECT_GT(passes().immediateLines->transparentIndexCount(), 0u);
    EXPECT_GT(atWorld(0, 2.0).r, 250) << "the opaque line is drawn";

    struct Key {
        std::vector<Math::Vector3f> points;
        float key;
    };
    // The key uses the centre of the points: (-1, 7, 0) and (1, 7, 0) average to (0, 7, 0), 3
    // below the camera, which gives 9. The last entry checks the sideways distance, 3 * 3 + 4 * 4
    // = 25.
    const Key keys[] = {{{}, 0.0f}, {{{0, 8, 0}}, 4.0f}, {{{-1, 7, 0}, {1, 7, 0}}, 9.0f}, {{{3, 10, 4}}, 25.0f}};
    for (const Key& k : keys)
        EXPECT_FLOAT_EQ(WebGPU::lineSortKey(line(k.points, glass), {0, 10, 0}), k.key);
}

// With no opaque line in front of them, the transparent indices begin at 0, and the blended pixel
// shows that they are really drawn.
TEST_F(ImmediatePassTest, OnlyTransparentLinesStartAtTheFirstIndexAndBadLinesRecordNothing) {
    lines() = {line({{-2, 0, 0}, {2, 0, 0}}, {0, 0, 1, 0.5f}, 6)};
    render();
    EXPECT_EQ(passes().immediateLines->opaqueIndexCount(), 0u);
    EXPECT_GT(passes().immediateLines->transparentIndexCount(), 0u);
    // Half of the sky's 0.2 leaves 0.1 * 255, about 26, in each channel, and the line adds 128 to
    // blue alone.
    const QvTest::Rgba blended = at(32, 32);
    EXPECT_NEAR(blended.b, 128 + 26, 3) << "half blue over the sky's 0.2";
    EXPECT_NEAR(blended.r, 26, 2);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Widths are given per point, so one bad entry beside a good one is enough to test that the
    // whole line is dropped. infWidth starts as a copy and replaces both entries.
    Line nanWidth = line({{-2, 0, 0}, {2, 0, 0}}, {1, 0, 0, 1});
    nanWidth.widths = {4.0f, nan};
    Line infWidth = nanWidth;
    infWidth.widths = {inf, 4.0f};
    struct Case {
        const char* what;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"a line without points", {line({}, {1, 0, 0, 1})}},
        {"a single point", {line({{0, 0, 0}}, {1, 0, 0, 1})}},
        {"a point that is not finite", {line({{0, 0, 0}, {nan, 0, 0}}, {1, 0, 0, 1})}},
        {"a width that is not a number", {nanWidth}},
        {"an infinite width", {infWidth}},
        {"an empty layer", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pass: nothing recorded means no buffer made.
        passes().immediateLines = std::make_unique<WebGPU::ImmediateLinesPass>();
        lines() = c.lines;
        render();
        // Besides zero counts, null buffers show that the pass returned before it made anything,
        // and the sky at the centre shows that nothing was drawn.
        EXPECT_EQ(passes().immediateLines->opaqueIndexCount() + passes().immediateLines->transparentIndexCount(), 0u);
        EXPECT_EQ(passes().immediateLines->vertexBuffer, nullptr);
        EXPECT_EQ(passes().immediateLines->indexBuffer, nullptr);
        EXPECT_NEAR(at(32, 32).r, kSky, 1);
    }
}

} // namespace
