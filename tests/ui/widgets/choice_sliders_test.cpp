// The boolean and enum sliders driven by the mouse between headless GUI frames: the boolean toggles its own state
// on release and never when not editable or with Alt held; the enum picks the exact or nearest entry and moves along
// the list by the drag, ten times finer with Shift, reporting one edit when released on another entry.
#include "ui/widgets/choice_sliders.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

using WidgetTest::Frames;
namespace Keys = Quorvel::KeyboardInput;

void place(Yoga::Node& node, float width) {
    node.setPositionType(Yoga::YGPositionTypeAbsolute);
    node.setPosition(20.0f, Yoga::YGEdgeLeft);
    node.setPosition(20.0f, Yoga::YGEdgeTop);
    node.setWidth(width);
    node.setHeight(20.0f);
}

void settle(Frames& frames, const std::function<void()>& draw) {
    frames.move(390, 290);
    for (int i = 0; i < 30; ++i)
        frames.frame(draw);
}

TEST(SliderBoolean, AClickTogglesItsOwnStateOnRelease) {
    const struct Case {
        const char* name;
        bool editable;
        bool alt;
        bool toggles;
    } cases[] = {
        {"editable", true, false, true},
        {"not editable", false, false, false},
        {"with Alt held", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frames frames;
        UI::SliderBoolean slider(&frames.root, "Enabled##solver");
        place(slider, 120.0f);
        bool shown = false;
        std::vector<bool> results;
        auto draw = [&] {
            results.push_back(slider.draw(shown, c.editable));
            if (slider.isActivated())
                shown = !shown;
        };
        settle(frames, draw);
        results.clear();
        if (c.alt)
            Frames::keyDown(Keys::Key_Left_Alt);
        frames.move(60, 30);
        frames.frame(draw);
        frames.press();
        frames.frame(draw);
        frames.release();
        frames.frame(draw);
        frames.frame(draw);
        if (c.alt)
            Frames::keyUp(Keys::Key_Left_Alt);
        const std::vector<bool> expected{false, false, c.toggles, false};
        EXPECT_EQ(results, expected);
        EXPECT_EQ(slider.getValue(), !c.toggles) << "the state starts true";
        EXPECT_EQ(slider.getClickValue(), c.toggles);
    }
}

TEST(SliderEnum, TheShownEntryIsTheExactOrNearestOne) {
    const struct Case {
        std::vector<std::int16_t> indices;
        std::int16_t value;
        std::int16_t shown;
    } cases[] = {
        {{0, 5, 10}, 5, 5}, {{0, 5, 10}, 7, 5}, {{0, 5, 10}, 8, 10}, {{0, 5, 10}, -100, 0},
        {{1, 3}, 2, 3},     {{3, 1}, 2, 3},     {{4, 4}, 4, 4},      {{0, 5, 10}, 32767, 10},
    };
    Frames frames;
    for (const Case& c : cases) {
        std::vector<std::string> names(c.indices.size(), "entry");
        UI::SliderEnum slider(&frames.root, "Mode", c.indices, names);
        place(slider, 100.0f);
        UI::SliderEnum::ReturnValue result{};
        frames.frame([&] { result = slider.draw(c.value); });
        EXPECT_EQ(result.value, c.shown) << c.value;
        EXPECT_FALSE(result.edited);
    }
}

TEST(SliderEnum, ADragMovesAlongTheEntries) {
    const struct Case {
        int dx;
        bool shift;
        std::int16_t expected;
    } cases[] = {
        {0, false, 0},   {60, false, 1},  {80, false, 2}, {80, true, 0},
        {300, false, 2}, {-50, false, 0}, {20, false, 0}, {30, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Frames frames;
        UI::SliderEnum slider(&frames.root, "Mode", {0, 1, 2}, {"Box", "Sphere", "Capsule"});
        place(slider, 100.0f);
        std::int16_t value = 0;
        std::vector<std::int16_t> edits;
        UI::SliderEnum::ReturnValue during{};
        auto draw = [&] {
            const auto result = slider.draw(value);
            value = result.value;
            if (result.edited)
                edits.push_back(result.value);
            during = result;
        };
        settle(frames, draw);
        if (c.shift)
            Frames::keyDown(Keys::Key_Left_Shift);
        frames.move(25, 30);
        frames.frame(draw);
        frames.press();
        frames.frame(draw);
        frames.move(25 + c.dx, 30);
        frames.frame(draw);
        EXPECT_EQ(during.value, c.expected);
        EXPECT_TRUE(during.editing);
        frames.release();
        frames.frame(draw);
        frames.frame(draw);
        if (c.shift)
            Frames::keyUp(Keys::Key_Left_Shift);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(edits, c.expected == 0 ? std::vector<std::int16_t>{} : std::vector<std::int16_t>{c.expected});
    }
}

TEST(SliderEnum, ASingleFieldIsNotEditableAndNoFieldIsAnError) {
    Frames frames;
    UI::SliderEnum single(&frames.root, "Mode", {4}, {"Only"});
    place(single, 100.0f);
    frames.move(60, 30);
    frames.press();
    UI::SliderEnum::ReturnValue result{};
    frames.frame([&] { result = single.draw(4); });
    EXPECT_EQ(result.value, 4);
    EXPECT_FALSE(result.editing);
    frames.release();
    frames.frame([&] { result = single.draw(4); });
    EXPECT_FALSE(result.edited);

    UI::SliderEnum empty(&frames.root, "Mode", {}, {});
    frames.frame([&] { EXPECT_THROW(empty.draw(0), std::out_of_range); });
}

} // namespace
