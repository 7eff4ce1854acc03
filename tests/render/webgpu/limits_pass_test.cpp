// The limits pass in a 64 x 64 viewport looking straight down: limit line meshes placed by their own matrices read
// at the item's index, hidden behind their marker's body and writing depth, and the growth of the matrix buffer.
#include "render/webgpu/limits_pass.h"

#include "render/mesh_slots.h"

#include "overlay_fixture.h"
#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;
using QvTest::kSky;
using WebGPU::passes;

class LimitsPassTest : public QvTest::OverlayPassTest {
protected:
    void SetUp() override {
        QvTest::OverlayPassTest::SetUp();
        if (IsSkipped())
            return;
        // A green cross of two lines of length 2 in the floor plane, its colour in the vertices' normal slot.
        VertexBufferData cross;
        const Math::Vector3f green{0, 1, 0};
        for (const Math::Vector3f p : {Math::Vector3f{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}})
            cross.vertices.push_back(Vertex{p, green});
        cross.indices = {0, 1, 2, 3};
        ASSERT_EQ(Backend::updateMesh(crossSlot, cross, false), 0);
        // A slot made after it and emptied again, then a blue cross after that: sorted by slot, an item of the
        // empty slot lies between the two crosses' items.
        ASSERT_EQ(Backend::updateMesh(emptySlot, cross, false), 0);
        Backend::releaseMeshSlot(emptySlot);
        for (Vertex& v : cross.vertices)
            v.normal = {0, 0, 1};
        ASSERT_EQ(Backend::updateMesh(blueSlot, cross, false), 0);
        ASSERT_LT(crossSlot, emptySlot);
        ASSERT_LT(emptySlot, blueSlot);
    }

    // Any pixel of the 3 x 3 around the point's pixel is mostly of the channel: a one-pixel line through a point
    // may fall on either side of it.
    bool lineNear(std::array<int, 2> pixel, int channel) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QvTest::Rgba p = at(pixel[0] + dx, pixel[1] + dy);
                const int values[3] = {p.r, p.g, p.b};
                if (values[channel] > 250 && values[(channel + 1) % 3] < 10 && values[(channel + 2) % 3] < 10)
                    return true;
            }
        return false;
    }

    RenderItem limit(double x, double height, double z) {
        RenderItem made;
        made.meshIndex = crossSlot;
        made.transform = Math::Matrix4d::translation({x, height, z});
        made.entity = body;
        return made;
    }

    std::vector<RenderItem>& limits() { return items(QvRenderTechnique::kLimits); }

    std::int32_t crossSlot = -1;
    std::int32_t emptySlot = -1;
    std::int32_t blueSlot = -1;
};

TEST_F(LimitsPassTest, AFrameWithoutLimitsRecordsNothing) {
    render();
    EXPECT_EQ(passes().limits->instanceBuffer, nullptr);
    EXPECT_TRUE(passes().limits->drawnInstances().empty());
}

TEST_F(LimitsPassTest, AnItemWithoutAMeshKeepsItsIndexSoLaterItemsFindTheirMatrix) {
    limits() = {limit(-2.5, 0, 0), limit(0, 0, -2.5), limit(0, 0, 0), limit(2.5, 0, 0)};
    limits()[2].meshIndex = emptySlot;
    limits()[3].meshIndex = blueSlot;
    render();
    EXPECT_EQ(passes().limits->drawnInstances(), (std::vector<std::uint32_t>{0, 1, 3}));
    struct Probe {
        double x, z;
        bool green, blue;
    };
    // The crossing point of each cross.
    const Probe probes[] = {
        {-2.5, 0, true, false}, {0, -2.5, true, false}, {0, 0, false, false}, {2.5, 0, false, true}};
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.x << ", " << probe.z);
        const auto pixel = mapTo({probe.x, 0, probe.z});
        EXPECT_EQ(lineNear(pixel, 1), probe.green);
        EXPECT_EQ(lineNear(pixel, 2), probe.blue);
    }
}

TEST_F(LimitsPassTest, ALimitBehindItsBodyIsHiddenAndALimitInFrontWritesDepth) {
    struct Case {
        const char* what;
        double height;
        bool visible;
    };
    // The marker's shaded box spans heights -1 to 1.
    const Case cases[] = {{"under the body", -2.0, false}, {"inside the body", 0.0, false}, {"above it", 2.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items(QvRenderTechnique::kShaded) = {item(RenderItem::kBoxShaded, 0, 0, 1.0, {0.5f, 0.5f, 0.5f, 1}, false)};
        limits() = {limit(0, c.height, 0)};
        render();
        EXPECT_EQ(lineNear(mapTo({0, c.height, 0}), 1), c.visible);
    }
    // An opaque filled box drawn after the limit, between it and the body: the limit's depth keeps it in front.
    items(QvRenderTechnique::kImmediateFilled) = {item(RenderItem::kBoxFilled, 0, 1.5, 0.3, {1, 0, 0, 1}, false)};
    items(QvRenderTechnique::kImmediateFilled).front().transform =
        Math::Matrix4d::translation({0, 1.5, 0}) * Math::Matrix4d::scaling({1.0, 0.1, 1.0});
    render();
    const auto pixel = mapTo({0, 2, 0});
    EXPECT_TRUE(lineNear(pixel, 1));
    // Off the cross's lines the red box shows.
    EXPECT_GT(at(pixel[0] + 4, pixel[1] + 4).r, 250);
}

TEST_F(LimitsPassTest, TheMatrixBufferGrowsToTheExactNeedAndNeverShrinks) {
    limits().assign(64, limit(0, 0, 0));
    render();
    EXPECT_EQ(passes().limits->instanceCapacity, 64u);
    const QvGpuBuffer first = passes().limits->instanceBuffer;
    limits().assign(65, limit(0, 0, 0));
    render();
    EXPECT_NE(passes().limits->instanceBuffer, first);
    EXPECT_EQ(passes().limits->instanceCapacity, 65u);
    EXPECT_EQ(QvGpuBufferGetSize(passes().limits->instanceBuffer), 65u * 64u);
    EXPECT_FALSE(passes().limits->bindGroupDirty) << "rebuilt before the draw";
    EXPECT_EQ(passes().limits->drawnInstances().size(), 65u);
    limits().resize(3);
    render();
    EXPECT_EQ(passes().limits->instanceCapacity, 65u);
}

} // namespace
