// The grid widget: the interval that follows the columns in view, selections dragged forwards and backwards (and
// none while selecting is off), the pan and zoom thresholds, clamps and limits, the Alt drags that zoom one axis,
// frame requests only while it moves, and the canvas of no size and the zoom of zero.
#include "ui/widgets/grid.h"

#include "widget_frames.h"

#include "foundation/frame_requests.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using WidgetTest::Frames;

class GridWidget : public ::testing::Test {
protected:
    // At zoom 1 a cell is a pixel: 99 columns in view keep the interval at 1.
    void SetUp() override {
        grid.setWidth(99.0f);
        step();
    }
    void TearDown() override {
        Frames::keyUp(KeyboardInput::Key_Left_Alt);
        Frames::keyUp(KeyboardInput::Key_Left_Shift);
    }

    void step(int count = 1) {
        for (int i = 0; i < count; ++i)
            frames.frame([&] { grid.draw(); });
    }

    // Whether the frame drew the selection's fill, and the hovered cell's.
    struct Overlays {
        bool selection{false};
        bool hovered{false};
    };
    Overlays overlays() {
        Overlays drawn;
        frames.frame([&] {
            ImDrawList* list = grid.getDrawList();
            const int before = list->VtxBuffer.Size;
            grid.draw();
            for (const WidgetTest::FilledRect& rect : WidgetTest::filledRects(*list, before)) {
                drawn.selection = drawn.selection || rect.color == 0x335DFF0Eu;
                drawn.hovered = drawn.hovered || rect.color == 0x22FFFFFFu;
            }
        });
        return drawn;
    }

    // Presses at one cell, drags to another, and releases; what was drawn during the drag.
    Overlays drag(int x0, int y0, int x1, int y1) {
        frames.move(x0, y0);
        step();
        frames.press();
        step();
        frames.move(x1, y1);
        const Overlays drawn = overlays();
        const QvRect2Di cells = grid.getSelectionCoordinates();
        dragged = {cells.topLeft.x, cells.topLeft.y, cells.bottomRight.x, cells.bottomRight.y};
        selectingDuringDrag = grid.isSelecting(0);
        frames.release();
        step();
        return drawn;
    }

    Frames frames;
    UI::Grid grid{&frames.root};
    std::array<int, 4> dragged{};
    bool selectingDuringDrag{false};
};

TEST_F(GridWidget, IntervalFollowsTheColumnsInView) {
    const struct Case {
        float width;
        int interval;
    } cases[] = {{99, 1}, {150, 2}, {250, 3}, {400, 5}};
    for (const Case& c : cases) {
        grid.setWidth(c.width);
        step();
        // Columns snap down to a multiple of the interval.
        EXPECT_EQ(grid.fromPixels(ImVec2{static_cast<float>(c.interval) + 0.5f, 3.5f}).x, c.interval) << c.width;
        EXPECT_EQ(grid.fromPixels(ImVec2{static_cast<float>(c.interval) - 0.5f, 3.5f}).x, 0) << c.width;
        EXPECT_EQ(grid.fromPixels(ImVec2{-0.5f, -0.5f}).x, -c.interval) << c.width;
        EXPECT_EQ(grid.fromPixels(ImVec2{-0.5f, -0.5f}).y, -1) << c.width;
    }
}

TEST_F(GridWidget, DragsSelectWholeCells) {
    const struct Case {
        const char* name;
        bool selectEnabled;
        int x0, y0, x1, y1;
        std::array<int, 4> cells;
        bool selected;
    } cases[] = {
        {"forwards", true, 4, 1, 10, 3, {4, 1, 11, 4}, true},
        {"backwards covers both end cells", true, 10, 3, 4, 1, {4, 1, 11, 4}, true},
        {"with selecting off nothing is selected", false, 4, 1, 10, 3, {4, 1, 11, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setSelectEnabled(c.selectEnabled);
        const Overlays drawn = drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(dragged, c.cells);
        EXPECT_EQ(selectingDuringDrag, c.selectEnabled);
        EXPECT_EQ(drawn.selection, c.selectEnabled);
        EXPECT_EQ(drawn.hovered, !c.selectEnabled) << "the hovered cell only while nothing is selecting";
        EXPECT_EQ(grid.isSelected(), c.selected);
        EXPECT_FALSE(grid.isSelecting(0)) << "a release ends the selecting";
    }
    EXPECT_THROW(grid.isSelecting(3), std::out_of_range);
}

TEST_F(GridWidget, PanAndZoomTargetsKeepTheirThresholdsAndLimits) {
    grid.setPan(ImVec2{0.005f, -0.005f});
    EXPECT_EQ(grid.getPan().x, 0.0f);
    step(60);
    EXPECT_EQ(grid.getPan().x, 0.0f) << "a change below 0.01 does not move the target";

    grid.setZoom(ImVec2{100.0f, 0.001f}, ImVec2{0.0f, 0.0f});
    EXPECT_EQ(grid.getZoomTarget().x, 10.0f);
    EXPECT_EQ(grid.getZoomTarget().y, 0.01f);
    grid.setPan(ImVec2{3.0f, 3.0f});
    grid.setZoom(ImVec2{10.005f, 0.0f}, ImVec2{50.0f, 50.0f});
    EXPECT_EQ(grid.getZoomTarget().x, 10.0f) << "within 0.01 of the target: nothing";
    step(60);
    EXPECT_EQ(grid.getPan().x, 3.0f) << "and the pan target did not move";
    EXPECT_EQ(grid.getZoom().x, 10.0f) << "the shown zoom reaches the target";

    const struct Case {
        const char* name;
        float panMinX;
        float settles;
    } cases[] = {{"a pan beyond the lower limit drifts back", -10.0f, -10.0f}, {"a zero limit is none", 0.0f, -25.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setPanMin(ImVec2{c.panMinX, -10.0f});
        grid.setPan(ImVec2{-25.0f, 0.0f});
        step(120);
        EXPECT_NEAR(grid.getPan().x, c.settles, 0.011f);
        grid.setPan(ImVec2{0.0f, 0.0f});
        step(120);
    }
}

TEST_F(GridWidget, ZoomingPivotsOnTheCanvasCentreWhereverItLies) {
    grid.setPositionType(Yoga::YGPositionTypeAbsolute);
    grid.setPosition(100.0f, Yoga::YGEdgeLeft);
    grid.setPosition(50.0f, Yoga::YGEdgeTop);
    grid.setFlexGrow(0.0f);
    grid.setHeight(200.0f);
    grid.setPanMin(ImVec2{-1000.0f, -1000.0f});
    grid.setPanMax(ImVec2{1000.0f, 1000.0f});
    step();
    grid.setZoom(ImVec2{2.0f, 2.0f});
    step(120);
    // The centre (49.5, 100) from the canvas's corner keeps its cell: pan = centre - 2 (centre - 0).
    EXPECT_NEAR(grid.getPan().x, -49.5f, 0.011f);
    EXPECT_NEAR(grid.getPan().y, -100.0f, 0.011f);
}

TEST_F(GridWidget, AltRightDragZoomsOneAxis) {
    const struct Case {
        const char* name;
        bool shift;
        int dx, dy;
        ImVec2 zoom;
    } cases[] = {
        // 1 + 0.025 per pixel to the right; 1 - 0.015 per pixel down.
        {"horizontally", false, 40, 20, {2.0f, 1.0f}},
        {"vertically with Shift: dragging down shortens the rows", true, 40, 20, {1.0f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setZoom(ImVec2{1.0f, 1.0f}, ImVec2{0.0f, 0.0f});
        grid.setPan(ImVec2{0.0f, 0.0f});
        step(120);
        Frames::keyDown(KeyboardInput::Key_Left_Alt);
        if (c.shift)
            Frames::keyDown(KeyboardInput::Key_Left_Shift);
        frames.move(40, 50);
        step();
        frames.press(MouseInput::RightButton);
        step();
        frames.move(40 + c.dx, 50 + c.dy);
        step();
        EXPECT_NEAR(grid.getZoomTarget().x, c.zoom.x, 1e-5f);
        EXPECT_NEAR(grid.getZoomTarget().y, c.zoom.y, 1e-5f);
        frames.release(MouseInput::RightButton);
        step();
        Frames::keyUp(KeyboardInput::Key_Left_Shift);
        Frames::keyUp(KeyboardInput::Key_Left_Alt);
        step();
    }
}

bool askedForGrid(const QvFrameRequestSummary& summary) {
    return std::any_of(summary.reasons.begin(), summary.reasons.end(),
                       [](const auto& reason) { return reason.first == "grid"; });
}

TEST_F(GridWidget, AsksForFramesOnlyWhileItMoves) {
    step(5);
    FrameRequests::take();
    step(5);
    EXPECT_FALSE(askedForGrid(FrameRequests::take())) << "idle";
    grid.setPan(ImVec2{5.0f, 0.0f});
    step();
    EXPECT_TRUE(askedForGrid(FrameRequests::take())) << "moving";
    step(120);
    FrameRequests::take();
    step(5);
    EXPECT_FALSE(askedForGrid(FrameRequests::take())) << "arrived";
}

TEST_F(GridWidget, NoSizeOrNoZoomStaysBounded) {
    grid.setSelectEnabled(true);
    grid.setFlexGrow(0.0f);
    grid.setHeight(0.0f);
    drag(4, 1, 10, 3);
    EXPECT_FALSE(grid.isSelected()) << "a canvas of no height takes no input";
    bool drew = true;
    frames.frame([&] {
        ImDrawList* list = grid.getDrawList();
        const int before = list->VtxBuffer.Size;
        grid.draw();
        drew = list->VtxBuffer.Size != before;
    });
    EXPECT_FALSE(drew);

    grid.setHeightAuto();
    grid.setFlexGrow(1.0f);
    const struct Case {
        const char* name;
        ImVec2 zoom;
        ImVec2 cell;
    } cases[] = {
        // 300 rows of 0.01 pixels per pixel: drawn one by one they would overflow the draw list.
        {"the smallest zoom of the limits", {0.01f, 0.01f}, {500, 500}},
        {"no zoom at all, with no lower limit", {0.0f, 0.0f}, {5000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setZoomMin(c.zoom);
        grid.setZoom(c.zoom, ImVec2{0.0f, 0.0f});
        step(200);
        EXPECT_EQ(grid.getZoom().x, c.zoom.x);
        int vertices = 0;
        frames.frame([&] {
            ImDrawList* list = grid.getDrawList();
            const int before = list->VtxBuffer.Size;
            grid.draw();
            vertices = list->VtxBuffer.Size - before;
        });
        EXPECT_LT(vertices, 1000);
        const QvCoord2D cell = grid.fromPixels(ImVec2{5.0f, 5.0f});
        EXPECT_NEAR(cell.x, c.cell.x, 1);
        EXPECT_NEAR(cell.y, c.cell.y, 1);
    }
}

TEST_F(GridWidget, ColourSlotsAreChecked) {
    EXPECT_EQ(grid.getColor(UI::GridColor::kRow), 0xFF534A33u);
    grid.setColor(UI::GridColor::kVerticalLineDark, 0xff0000ffu);
    EXPECT_EQ(grid.getColor(UI::GridColor::kVerticalLineDark), 0xff0000ffu);
    EXPECT_THROW(grid.getColor(static_cast<UI::GridColor>(5)), std::out_of_range);
    EXPECT_THROW(grid.setColor(static_cast<UI::GridColor>(-1), 0), std::out_of_range);
}

} // namespace
