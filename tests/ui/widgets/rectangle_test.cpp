// The rectangle widget: nothing visible until its colours are set, then its fill and outline in them.
#include "ui/widgets/rectangle.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QV_TEST_START_CORE();

using WidgetTest::Frames;

// The colours of the vertices the rectangle added to its list.
std::set<ImU32> drawnColors(Frames& frames, UI::Rectangle& rectangle) {
    std::set<ImU32> colors;
    frames.frame([&] {
        ImDrawList* list = rectangle.getDrawList();
        const int before = list->VtxBuffer.Size;
        rectangle.draw();
        for (int i = before; i < list->VtxBuffer.Size; ++i)
            colors.insert(list->VtxBuffer[i].col);
    });
    return colors;
}

TEST(RectangleWidget, DrawsInItsColoursOnceSet) {
    Frames frames;
    UI::Rectangle rectangle(&frames.root);
    rectangle.setWidth(40.0f);
    rectangle.setHeight(30.0f);
    for (const ImU32 color : drawnColors(frames, rectangle))
        EXPECT_EQ(color & IM_COL32_A_MASK, 0u) << "nothing visible before the colours are set";
    rectangle.setOverrideFillColor(0xff112233u);
    rectangle.setOverrideStrokeColor(0xff445566u);
    EXPECT_EQ(drawnColors(frames, rectangle), (std::set<ImU32>{0xff112233u, 0xff445566u}));
}

} // namespace
