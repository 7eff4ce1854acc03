// The one-frame mouse area between headless GUI frames: hover, press and release over a node, the unused hover
// argument, refused button numbers and the node of no height.
#include "ui/widgets/mouse_area.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

QV_TEST_START_CORE();

using WidgetTest::Frames;

TEST(MouseArea, ReportsTheFrameOverItsNode) {
    const struct Case {
        const char* name;
        float height;
        bool reports;
    } cases[] = {{"a node of height 20", 20.0f, true}, {"a node of no height", 0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames frames;
        Yoga::Node node(&frames.root);
        node.setPositionType(Yoga::YGPositionTypeAbsolute);
        node.setPosition(30.0f, Yoga::YGEdgeLeft);
        node.setPosition(30.0f, Yoga::YGEdgeTop);
        node.setWidth(50.0f);
        node.setHeight(c.height);
        std::optional<UI::MouseArea> area;
        auto step = [&] { frames.frame([&] { area.emplace(&node); }); };
        step(); // the window exists from its first frame on
        frames.move(40, 30);
        step();
        EXPECT_EQ(area->isHovered(0), c.reports);
        EXPECT_EQ(area->isHovered(5), area->isHovered(0));
        frames.press();
        step();
        EXPECT_EQ(area->isActivated(), c.reports);
        EXPECT_EQ(area->isClicked(0), c.reports);
        EXPECT_FALSE(area->isClicked(1));
        EXPECT_THROW(area->isClicked(3), std::out_of_range);
        EXPECT_THROW(area->isClicked(-1), std::out_of_range);
        frames.release();
        step();
        EXPECT_EQ(area->isDeactivated(), c.reports);
        EXPECT_FALSE(area->isClicked(0));
    }
}

} // namespace
