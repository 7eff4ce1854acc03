// Draw commands, orders and culling over a fake viewport's draw lists: the grouping cases as tables, random lists
// against a direct transcription of the quadratic grouping loop, the two sorts, culling and the line filing.
#include "render/draw_commands.h"

#include "foundation/registry/globals.h"
#include "render/frame_preparation.h"
#include "render/frame_state.h"
#include "render/render_backend.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D::Backend;

// With the defaults this is a non-line item of thickness 1, which the grouping turns into exactly
// one instance.
RenderItem item(std::int32_t mesh, std::uint16_t line = 0, float thickness = 1.0f) {
    RenderItem r;
    r.meshIndex = mesh;
    r.isLine = line;
    r.thickness = thickness;
    return r;
}

RenderItem at(float x, float y, float z) {
    RenderItem r = item(1);
    r.transform = Math::Matrix4d::translation({x, y, z});
    return r;
}

// The grouping as first written: a linear search over the commands for every instance.
void referenceDrawCommands(const std::vector<RenderItem>& items, std::vector<DrawCommand>& commands,
                           std::vector<Instance>& instances) {
    // Index of the next instance, counted over all the items together, so a new command can record
    // where its first instance lies.
    std::int32_t counter = 0;
    for (const RenderItem& it : items) {
        // Thickness counts for lines alone: item(2, 0, 0.0f) still yields one instance, while
        // item(2, 1, 0.0f) yields none.
        const float t = it.isLine == 0 ? 1.0f : it.thickness;
        // The negated comparison also skips NaN, which t <= 0 would let through to the integer
        // conversion below.
        if (!(t > 0.0f))
            continue;
        // Half the width, truncated: 1 for thickness 2, 2.5 and 3, and 0 for thickness 1.
        const auto h = static_cast<std::int32_t>(0.5 * t);
        // Counting up in whole steps while below t rounds a fractional width up: 2.5 runs through
        // 0, 1 and 2, so the item gives 3 x 3 = 9 instances.
        for (float a = 0; a < t; ++a)
            for (float b = 0; b < t; ++b) {
                bool found = false;
                for (DrawCommand& c : commands)
                    if (c.meshIndex == it.meshIndex && c.lineFlag == static_cast<std::int16_t>(it.isLine)) {
                        // The count grows while the instance itself goes to the end of the list.
                        // The range from firstInstance therefore holds the command's own instances
                        // only if equal mesh and flag pairs are adjacent in the input, which is
                        // why lists are sorted first.
                        ++c.instanceCount;
                        found = true;
                        break;
                    }
                if (!found)
                    commands.push_back({it.meshIndex, 1, counter, static_cast<std::int16_t>(it.isLine)});
                Instance instance;
                instance.model = Math::Matrix4<float>{it.transform};
                instance.color = it.color;
                // Subtracting the half width centres the copies: thickness 3 gives offsets -1 to
                // 1, and thickness 2 gives -1 and 0.
                instance.offsetX = static_cast<std::int32_t>(a) - h;
                instance.offsetY = static_cast<std::int32_t>(b) - h;
                instances.push_back(instance);
                ++counter;
            }
    }
}

TEST(DrawCommands, GroupingCases) {
    struct Case {
        const char* name;
        std::vector<RenderItem> items;
        std::vector<DrawCommand> commands;
        std::size_t instances;
    };
    // The expected commands read mesh, instance count, first instance, line flag, in order of
    // first appearance. For meshes 3, 1, 3 the third item raises the count of the first command to
    // 2, and mesh 1 starts at instance 1.
    const std::vector<Case> cases{
        {"meshes 3, 1, 3 unsorted", {item(3), item(1), item(3)}, {{3, 2, 0, 0}, {1, 1, 1, 0}}, 3},
        {"one mesh, two line flags", {item(5, 0), item(5, 1)}, {{5, 1, 0, 0}, {5, 1, 1, 1}}, 2},
        {"a line of thickness 0", {item(2, 1, 0.0f)}, {}, 0},
        {"a line of thickness NaN", {item(2, 1, NAN)}, {}, 0},
        {"a non-line item of thickness 0", {item(2, 0, 0.0f)}, {{2, 1, 0, 0}}, 1},
        {"a line of thickness 2.5", {item(4, 1, 2.5f)}, {{4, 9, 0, 1}}, 9},
        {"a line of thickness 3", {item(4, 1, 3.0f)}, {{4, 9, 0, 1}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DrawCommand> commands;
        std::vector<Instance> instances;
        createDrawCommands(c.items, commands, instances);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(instances.size(), c.instances);
    }
}

TEST(DrawCommands, ThickLineOffsets) {
    struct Case {
        float thickness;
        int low, high;
    };
    for (const Case& c : {Case{2.5f, -1, 1}, Case{3.0f, -1, 1}, Case{2.0f, -1, 0}, Case{1.0f, 0, 0}}) {
        SCOPED_TRACE(c.thickness);
        std::vector<DrawCommand> commands;
        std::vector<Instance> instances;
        createDrawCommands({item(1, 1, c.thickness)}, commands, instances);
        std::size_t i = 0;
        for (int a = c.low; a <= c.high; ++a)
            for (int b = c.low; b <= c.high; ++b, ++i) {
                // Stops the test before the reads below can run past a list that came out too
                // short.
                ASSERT_LT(i, instances.size());
                EXPECT_EQ(instances[i].offsetX, a);
                EXPECT_EQ(instances[i].offsetY, b);
            }
        // The loops have counted the expected copies (9, 9, 4 and 1 for the four widths), so this
        // catches surplus instances as well.
        EXPECT_EQ(i, instances.size());
    }
    // A width no screen shows is capped rather than filling memory.
    std::vector<DrawCommand> commands;
    std::vector<Instance> instances;
    // The reference loop would never end for an infinite width, so the cap is checked by its count
    // alone.
    createDrawCommands({item(1, 1, INFINITY)}, commands, instances);
    EXPECT_EQ(instances.size(), std::size_t(kMaxInstancedLineThickness * kMaxInstancedLineThickness));
}

TEST(DrawCommands, RandomListsMatchTheQuadraticLoop) {
    // The fixed seed makes the generator deliver the same numbers on each run, so a failing round
    // can be repeated.
    std::mt19937 random(58);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<RenderItem> items(random() % 40);
        for (RenderItem& it : items) {
            // Six meshes (-1 to 4), two flags and widths from 0 to 4 in steps of a half make
            // repeated keys, skipped lines and fractional widths frequent. The list itself may be
            // empty.
            it = item(static_cast<std::int32_t>(random() % 6) - 1, static_cast<std::uint16_t>(random() % 3 == 0),
                      static_cast<float>(random() % 9) * 0.5f);
            it.transform = Math::Matrix4d::translation({double(random() % 10), 0.0, 1.0});
            it.color = {float(random() % 4) / 4.0f, 0, 0, 1};
        }
        // Even rounds have equal meshes side by side and odd rounds have them scattered, so both
        // kinds of input are compared with the reference.
        if (round % 2 == 0)
            sortRenderItemsByMeshIndex(items);
        std::vector<DrawCommand> commands, expectedCommands;
        std::vector<Instance> instances, expectedInstances;
        createDrawCommands(items, commands, instances);
        referenceDrawCommands(items, expectedCommands, expectedInstances);
        ASSERT_EQ(commands, expectedCommands);
        ASSERT_EQ(instances.size(), expectedInstances.size());
        for (std::size_t i = 0; i < instances.size(); ++i) {
            EXPECT_EQ(instances[i].model, expectedInstances[i].model);
            EXPECT_EQ(instances[i].color, expectedInstances[i].color);
            EXPECT_EQ(instances[i].offsetX, expectedInstances[i].offsetX);
            EXPECT_EQ(instances[i].offsetY, expectedInstances[i].offsetY);
        }
    }
}

TEST(DrawCommands, SortedListsGiveContiguousRangesOfOneFlag) {
    // Both meshes occur with both flags, interleaved. Sorting by mesh alone would leave the flags
    // of a mesh mixed, and the ranges checked below would then overlap foreign instances.
    std::vector<RenderItem> items{item(2, 1, 1), item(2, 0), item(1, 0), item(2, 1, 1), item(2, 0), item(1, 1, 1)};
    sortRenderItemsByMeshIndex(items);
    std::vector<DrawCommand> commands;
    std::vector<Instance> instances;
    createDrawCommands(items, commands, instances);
    // Every item here has thickness 1 and so gives one instance, which lets the item's index serve
    // as the instance's index.
    std::vector<std::int16_t> flagOfInstance(instances.size(), -1);
    for (std::size_t i = 0, k = 0; i < items.size(); ++i, ++k)
        flagOfInstance[k] = static_cast<std::int16_t>(items[i].isLine);
    for (const DrawCommand& c : commands)
        for (std::int32_t i = c.firstInstance; i < c.firstInstance + c.instanceCount; ++i)
            EXPECT_EQ(flagOfInstance[std::size_t(i)], c.lineFlag) << "mesh " << c.meshIndex;
    EXPECT_EQ(commands.size(), 4u);
}

TEST(DrawCommands, ByLayerAndLineCommands) {
    std::vector<RenderItem> items{item(5, 0), item(5, 1, 2.0f), item(6, 0)};
    items[2].layer = QvRenderLayer::kFront;
    std::vector<DrawCommand> commands;
    std::vector<Instance> instances;
    // The line of thickness 2 counts as a single instance here and shares the command of the plain
    // item, with flag 0. Item 6 is on another layer and is left out.
    createDrawCommandsByRenderLayer(items, commands, instances, QvRenderLayer::kInside);
    EXPECT_EQ(commands, (std::vector<DrawCommand>{{5, 2, 0, 0}})) << "grouped by mesh only";
    EXPECT_EQ(instances.size(), 2u);

    commands.clear();
    instances.clear();
    // Here the flags are kept apart and the width is expanded: one plain instance, then 2 x 2 = 4
    // for the line, starting at instance 1.
    createLineDrawCommands(items, commands, instances, QvRenderLayer::kInside);
    EXPECT_EQ(commands, (std::vector<DrawCommand>{{5, 1, 0, 0}, {5, 4, 1, 1}}));
    EXPECT_EQ(instances.size(), 5u);
}

class ViewportListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewport = QvGlobals->create();
        QvGlobals->emplace<QvRenderItemLists>(viewport);
        // The pass getters take no viewport argument; they answer for the one prepared last, so
        // this call has to precede them.
        prepareFrame(viewport);
    }
    void TearDown() override { QvGlobals->destroy(viewport); }
    QvEntity viewport{QvNull};
};

TEST_F(ViewportListsTest, PassItemsOfAViewport) {
    EXPECT_TRUE(getShadedRenderItems().empty());
    EXPECT_TRUE(
        QvGlobals->get<QvRenderItemLists>(viewport).at(QvRenderTechnique::kShaded).contains(QvRenderLayer::kInside))
        << "the missing entry is added";
    getOutlineRenderItems(QvRenderLayer::kFront).push_back(item(3));
    EXPECT_EQ(QvGlobals->get<QvRenderItemLists>(viewport)[QvRenderTechnique::kOutline][QvRenderLayer::kFront].size(),
              1u)
        << "the viewport's own list";

    // This entity has no list component, and further down its handle outlives it. In both cases
    // the getter still has to hand back an empty list.
    const QvEntity bare = QvGlobals->create();
    prepareFrame(bare);
    EXPECT_TRUE(getShadedRenderItems().empty()) << "no draw lists";
    QvGlobals->destroy(bare);
    prepareFrame(bare);
    EXPECT_TRUE(getShadedRenderItems().empty()) << "a viewport that is gone";
}

TEST_F(ViewportListsTest, BackToFrontAndCulling) {
    // The camera of the viewport without components stays at the origin (identity view).
    std::vector<RenderItem> items{at(0, 0, -1), at(0, 0, -5), at(0, 3, 0)};
    // The order follows the distance from the camera, not z: the distances are 5, 3 and 1, so the
    // item at y = 3 comes before the one at z = -1, although its z is larger.
    sortRenderItemsBackToFront(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].transform.translation()[2], -5.0);
    EXPECT_EQ(items[1].transform.translation()[1], 3.0);
    EXPECT_EQ(items[2].transform.translation()[2], -1.0);
    std::vector<RenderItem> none;
    sortRenderItemsBackToFront(none);
    EXPECT_TRUE(none.empty());

    // Identity view-projection: the clip cube is the visible box.
    auto& shaded = getShadedRenderItems();
    // The first box lies inside the cube, the second starts at x = 2 beyond it, and the third
    // reaches from 0.9 to 4 across its side and has to stay.
    shaded = {item(1), item(2), item(3)};
    shaded[0].bounds = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    shaded[1].bounds = {2, 2, 0, 3, 3, 0.5f};
    shaded[2].bounds = {0.9f, 0, 0, 4, 1, 1};
    // Culling shortens the viewport's own list in place, so the reference taken above shows the
    // result, with the survivors in their old order.
    frustumCulling();
    ASSERT_EQ(shaded.size(), 2u);
    EXPECT_EQ(shaded[0].meshIndex, 1);
    EXPECT_EQ(shaded[1].meshIndex, 3);
}

TEST(DrawCommands, AddLineFilesByLayerAndAlpha) {
    // The render data is shared by the whole process, so lines filed earlier must be cleared
    // before counting and the test's own lines afterwards.
    resetRenderData();
    Line line;
    line.color = {1, 1, 1, 0.5f};
    // The value 3 names none of the layers, and such a line must be dropped without touching any
    // list.
    addLine(line, static_cast<QvRenderLayer>(3));
    for (const auto& layer : getRenderData().layers)
        EXPECT_TRUE(layer.lines.empty() && layer.transparentLines.empty());
    addLine(line, QvRenderLayer::kInside);
    line.color.a = 1.0f;
    addLine(line, QvRenderLayer::kBehind);
    EXPECT_EQ(getRenderData().layers[1].transparentLines.size(), 1u);
    EXPECT_EQ(getRenderData().layers[0].lines.size(), 1u);
    resetRenderData();
    EXPECT_TRUE(getRenderData().layers[1].transparentLines.empty());
}

} // namespace
