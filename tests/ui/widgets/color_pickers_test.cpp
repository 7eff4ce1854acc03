// The colour picker row between headless GUI frames: a click on its swatch opens its own popup, which reports
// editing and hands the colour back unchanged, alpha kept, until the user picks another.
#include "ui/widgets/color_pickers.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using WidgetTest::Frames;

TEST(ColorPickerRow, ASwatchClickOpensItsPopup) {
    Frames frames;
    UI::ColorPicker picker(&frames.root, "Tint");
    picker.setWidth(300.0f);
    picker.setFlexGrow(0.0f);
    const QvColor colour{0.2f, 0.4f, 0.6f, 0.5f};
    UI::ColorPicker::ReturnValue result{};
    const auto step = [&] { frames.frame([&] { result = picker.draw(colour); }); };
    UI::ColorPicker other(&frames.root, "Other");
    EXPECT_NE(other.getPopupId(), picker.getPopupId()) << "each picker has its own popup";
    step();
    EXPECT_FALSE(result.editing);
    // The swatch button sits in the row's second child, right of the label.
    Yoga::Node* swatch = picker.getChild(1)->getChild(0);
    const ImVec2 at{(swatch->getTopLeft().x + swatch->getBottomRight().x) / 2,
                    (swatch->getTopLeft().y + swatch->getBottomRight().y) / 2};
    frames.move(static_cast<int>(at.x), static_cast<int>(at.y));
    step();
    frames.press();
    step();
    frames.release();
    step();
    EXPECT_TRUE(result.editing);
    EXPECT_FALSE(result.edited);
    EXPECT_EQ(result.value, result.clickValue);
    EXPECT_EQ(result.value, colour) << "the alpha is kept";
}

} // namespace
