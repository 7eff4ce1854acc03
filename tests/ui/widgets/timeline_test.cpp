// The frame ruler: tick steps and labels for frames and seconds, the pan threshold, the hovered frame followed
// under the mouse and kept outside, and zooms of zero or not a number drawn within one frame.
#include "ui/widgets/timeline.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

QV_TEST_START_CORE();

using WidgetTest::Frames;

TEST(TimelineRuler, TickStepsFollowTheFramesInView) {
    const struct Case {
        float visible;
        UI::TimelineUnit unit;
        int rate;
        int major, minor;
    } cases[] = {
        {99, UI::kFrames, 24, 5, 1},          {200, UI::kFrames, 24, 25, 5}, {1999, UI::kFrames, 24, 100, 20},
        {20000, UI::kFrames, 24, 1000, 200},  {12, UI::kSeconds, 24, 2, 1}, // under a second: r / 10, minor 1 below 10
        {12, UI::kSeconds, 100, 10, 2},                                     // r / 10 and r / 50
        {48, UI::kSeconds, 24, 6, 1},                                       // two seconds: r / 4
        {240, UI::kSeconds, 24, 24, 4},                                     // ten seconds: r and r / 5
        {720, UI::kSeconds, 24, 120, 24},                                   // thirty seconds: 5 r and r
        {2400, UI::kSeconds, 24, 240, 48},                                  // 100 seconds: 10 r
        {20000, UI::kSeconds, 24, 1440, 288},                               // over 600 seconds: 60 r
        {1, UI::kSeconds, 0, 1, 1},                                         // a rate of 0 is 1
        {10, UI::kSeconds, 0, 1, 1}, // ten seconds at rate 1: major 1, never a step of 0
    };
    for (const Case& c : cases) {
        const auto [major, minor] = UI::timelineTickSteps(c.visible, c.unit, c.rate);
        EXPECT_EQ(major, c.major) << c.visible << " at " << c.rate;
        EXPECT_EQ(minor, c.minor) << c.visible << " at " << c.rate;
    }
}

TEST(TimelineRuler, LabelsReadFramesOrSeconds) {
    const struct Case {
        int frame, major;
        UI::TimelineUnit unit;
        int rate;
        const char* text;
    } cases[] = {
        {175, 25, UI::kFrames, 24, "175"},  {-5, 5, UI::kFrames, 24, "-5"},     {6, 6, UI::kSeconds, 24, "0.25s"},
        {12, 6, UI::kSeconds, 24, "0.50s"}, {12, 12, UI::kSeconds, 24, "0.5s"}, {48, 24, UI::kSeconds, 24, "2s"},
        {36, 24, UI::kSeconds, 24, "2s"},   {3, 1, UI::kSeconds, 0, "3s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::timelineLabel(c.frame, c.major, c.unit, c.rate), c.text) << c.frame;
}

TEST(TimelineRuler, SettersAndThePanThreshold) {
    Frames frames;
    UI::Timeline timeline(&frames.root);
    timeline.setPan(ImVec2{0.005f, 0.0f});
    EXPECT_EQ(timeline.getPan().x, 0.0f);
    timeline.setPan(ImVec2{0.01f, 0.0f});
    EXPECT_EQ(timeline.getPan().x, 0.01f);
    timeline.setPan(ImVec2{std::nanf(""), 0.0f});
    EXPECT_TRUE(std::isnan(timeline.getPan().x)) << "not a number counts as a change";
    EXPECT_EQ(timeline.getColor(UI::TimelineColor::kBackground), 0xff423922u);
    timeline.setColor(UI::TimelineColor::kFill, 0x11223344u);
    EXPECT_EQ(timeline.getColor(UI::TimelineColor::kFill), 0x11223344u);
    EXPECT_THROW(timeline.getColor(static_cast<UI::TimelineColor>(9)), std::out_of_range);
}

TEST(TimelineRuler, TheHoveredFrameFollowsTheMouseAndStaysOutside) {
    Frames frames;
    UI::Timeline timeline(&frames.root);
    timeline.setWidth(200.0f);
    timeline.setFlexGrow(0.0f);
    timeline.setZoom(ImVec2{4.0f, 1.0f});
    timeline.setPan(ImVec2{20.0f, 0.0f});
    const auto step = [&] { frames.frame([&] { timeline.draw(); }); };
    step();
    frames.move(63, 10); // (63 - 0 - 20) / 4 = 10.75
    step();
    EXPECT_EQ(timeline.getHoveredFrame(), 11);
    frames.move(63, 200); // below the ruler
    step();
    EXPECT_EQ(timeline.getHoveredFrame(), 11);
}

TEST(TimelineRuler, ZoomsOfZeroOrNotANumberDrawWithinAFrame) {
    Frames frames;
    UI::Timeline timeline(&frames.root);
    for (const float zoom : {0.0f, -3.0f, std::nanf(""), 1e-30f}) {
        timeline.setZoom(ImVec2{zoom, 1.0f});
        timeline.setPan(ImVec2{1e30f, 0.0f});
        const auto start = std::chrono::steady_clock::now();
        int vertices = 0;
        frames.frame([&] {
            timeline.draw();
            vertices = timeline.getDrawList()->VtxBuffer.Size;
        });
        // Far below what an unbounded loop over width / zoom frames would take.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << zoom;
        EXPECT_GT(vertices, 0) << "the background at least";
    }
}

} // namespace
