// The floor grid: where getFloorGrid places the square (focus, fade radius, square sizes, the plane of the up
// axis) and the grid drawn over the sky of a 64 x 64 viewport looking straight down, which a guest renderer and a
// scene without a floor never draw.
#include "render/webgpu/grid_pass.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "records/viewport.h"
#include "render/frame_preparation.h"
#include "render/webgpu/sky_pass.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"

#include "qvtest/core.h"
#include "top_view_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::Renderer3D;

// A solver with its floor on, scene scale 1, floor at height 0.
QvEntity makeSolver() {
    const QvEntity made = QvGlobals->create();
    QvGlobals->emplace<QvSolverComponent>(made).floorEnabled = true;
    QvGlobals->emplace<QvArchetypeComponent>(made).value = kSolver;
    QvGlobals->emplace<QvEnabledComponent>(made).value = true;
    QvGlobals->emplace<QvUIEnabledComponent>(made);
    return made;
}

class FloorGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewport = QvGlobals->create();
        QvGlobals->emplace<QvViewportComponent>(viewport);
        solver = makeSolver();
        data.entity = viewport;
        data.inverseView = Math::Matrix4<float>(QvTest::lookingDown(8.0));
    }

    void TearDown() override {
        QvGlobals->ctx().insert_or_assign<QvUpAxisIndex>(QvUpAxisIndex{});
        for (QvEntity e : {viewport, solver})
            if (QvGlobals->valid(e))
                QvGlobals->destroy(e);
    }

    QvEntity viewport{QvNull};
    QvEntity solver{QvNull};
    Backend::ViewportData data;
    Backend::FrameContext frame;
};

TEST_F(FloorGridTest, FocusFadeAndSquaresFollowTheCameraAndTheSolver) {
    struct Case {
        const char* what;
        float cameraDistance;
        float sceneScale;
        int subdivisions;
        std::array<float, 3> tiltedBack;
        float focusV, fadeRadius, large, small;
    };
    // The camera backs away along +z when tilted: the focus lies d in front of it, d at least 5.
    const Case cases[] = {
        {"close camera: fade 11, focus 5 in front", 2.0f, 1.0f, 2, {0, 0, 1}, -5.0f, 11.0f, 100.0f, 25.0f},
        {"far camera", 20.0f, 1.0f, 2, {0, 0, 1}, -20.0f, 44.0f, 100.0f, 25.0f},
        {"no subdivisions halve once", 10.0f, 1.0f, 0, {0, 1, 0}, 0.0f, 22.0f, 100.0f, 50.0f},
        {"one subdivision halves once", 10.0f, 1.0f, 1, {0, 1, 0}, 0.0f, 22.0f, 100.0f, 50.0f},
        {"three subdivisions", 10.0f, 1.0f, 3, {0, 1, 0}, 0.0f, 22.0f, 100.0f, 12.5f},
        {"more than three halve three times", 10.0f, 1.0f, 9, {0, 1, 0}, 0.0f, 22.0f, 100.0f, 12.5f},
        {"scene scale 2: large squares of 50", 10.0f, 2.0f, 2, {0, 1, 0}, 0.0f, 22.0f, 50.0f, 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QvGlobals->get<QvSolverComponent>(solver).sceneScale = c.sceneScale;
        QvGlobals->get<QvViewportComponent>(viewport).gridSubdivisions = c.subdivisions;
        frame.cameraDistance = c.cameraDistance;
        data.inverseView[2] = {c.tiltedBack[0], c.tiltedBack[1], c.tiltedBack[2], 0.0f};
        const FloorGrid grid = getFloorGrid(data, frame);
        ASSERT_TRUE(grid.present);
        EXPECT_FLOAT_EQ(grid.focus[0], 0.0f);
        EXPECT_FLOAT_EQ(grid.focus[1], c.focusV);
        EXPECT_FLOAT_EQ(grid.fadeRadius, c.fadeRadius);
        EXPECT_FLOAT_EQ(grid.largeSquare, c.large);
        EXPECT_FLOAT_EQ(grid.smallSquare, c.small);
        EXPECT_FLOAT_EQ(grid.camera[1], 8.0f) << "height above the floor";
    }
}

TEST_F(FloorGridTest, TheUpAxisChoosesThePlane) {
    QvGlobals->get<QvSolverComponent>(solver).floorHeight = 1.5f;
    const FloorGrid yUp = getFloorGrid(data, frame);
    EXPECT_EQ(yUp.planeNormal, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(yUp.axisU, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(yUp.axisV, (std::array<float, 3>{0, 0, 1}));
    EXPECT_FLOAT_EQ(yUp.camera[1], 6.5f);

    // Z up: the grid lies in the XY plane, the camera's height is its z.
    QvGlobals->ctx().insert_or_assign<QvUpAxisIndex>(QvUpAxisIndex{0, 2, 1});
    data.inverseView[3] = {3.0f, 4.0f, 9.0f, 1.0f};
    const FloorGrid zUp = getFloorGrid(data, frame);
    ASSERT_TRUE(zUp.present);
    EXPECT_EQ(zUp.planeNormal, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(zUp.axisU, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(zUp.axisV, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(zUp.camera, (std::array<float, 3>{3.0f, 7.5f, 4.0f}));
    EXPECT_FLOAT_EQ(zUp.planeHeight, 1.5f);
}

TEST_F(FloorGridTest, NoGridWithoutAFloorOrAViewport) {
    QvGlobals->get<QvSolverComponent>(solver).floorEnabled = false;
    const FloorGrid none = getFloorGrid(data, frame);
    EXPECT_FALSE(none.present);
    EXPECT_EQ(none.largeSquare, 1.0f);
    EXPECT_EQ(none.smallSquare, 1.0f);

    QvGlobals->get<QvSolverComponent>(solver).floorEnabled = true;
    QvGlobals->get<QvEnabledComponent>(solver).value = false;
    EXPECT_FALSE(getFloorGrid(data, frame).present) << "a disabled solver has no floor";
    QvGlobals->get<QvEnabledComponent>(solver).value = true;

    QvGlobals->remove<QvViewportComponent>(viewport);
    EXPECT_FALSE(getFloorGrid(data, frame).present);
    data.entity = QvNull;
    EXPECT_FALSE(getFloorGrid(data, frame).present);
}

class GridPassTest : public QvTest::TopViewTest {
protected:
    void SetUp() override {
        QvTest::TopViewTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NE(WebGPU::passes().grid, nullptr);
        ASSERT_NE(WebGPU::passes().grid->pass.pipeline, nullptr);
        solver = makeSolver();
    }

    void TearDown() override {
        Backend::setGuestRenderer(false);
        if (solver != QvNull)
            QvGlobals->destroy(solver);
        QvTest::TopViewTest::TearDown();
    }

    // The red channel of every pixel of one row.
    std::vector<int> row(int y) {
        Backend::prepareFrame(viewport);
        QvTest::renderSceneImage(
            kSize, {0, 0, 0, 0},
            [](QvGpuRenderPass pass) {
                WebGPU::passes().sky->draw(pass);
                WebGPU::passes().grid->draw(pass);
            },
            pixels);
        std::vector<int> reds;
        for (int x = 0; x < int(kSize); ++x)
            reds.push_back(red(x, y));
        return reds;
    }

    QvEntity solver{QvNull};
};

TEST_F(GridPassTest, TheOriginLineCrossesTheMiddleOverTheSkyAndGuestsDrawNoGrid) {
    // Large squares of 100 units leave only the origin lines in view; the line x = 0 runs down the middle, between
    // columns 31 and 32, a white 1.25 pixels at 0.30 over the grey 0.2 of the sky.
    const std::vector<int> drawn = row(8);
    const int line = std::max(drawn[31], drawn[32]);
    EXPECT_GT(line, 51 + 20);
    EXPECT_LT(line, 51 + 70);
    for (int x : {5, 20, 45, 58})
        EXPECT_NEAR(drawn[std::size_t(x)], 51, 1) << "column " << x << " is sky";

    Backend::setGuestRenderer(true);
    for (int value : row(8))
        EXPECT_NEAR(value, 51, 1);
    Backend::setGuestRenderer(false);

    QvGlobals->get<QvSolverComponent>(solver).floorEnabled = false;
    for (int value : row(8))
        EXPECT_NEAR(value, 51, 1) << "no floor, no grid";
}

} // namespace
