// The widget base driven by the mouse between headless GUI frames: enter, hover and exit, presses, releases and
// double clicks with their hook order, moves and resizes, the zero-size widget, navigation, edits and the hovered
// widget; and the shared helpers, the format conversion and the cached colour changes.
#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "ui/widgets/qv_widget.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares what a widget reports after each simulated frame with a written expectation. The
// fixture places one recording widget in a headless frame, and its step() draws a single frame and
// returns the hook words written during it. Input is queued first through the frame helper, so a
// test acts, steps and then reads the widget's state, which holds until the next draw or hide. The
// GUI context and the global application state outlast a single step, so tests release buttons and
// move the cursor away before going on. The last two tests need no frame and check the helper
// functions against tables.
QV_TEST_START_CORE();

using WidgetTest::Frames;

// Writes every hook call as a word, in call order.
class Recorder final : public UI::QvWidget {
public:
    using UI::QvWidget::QvWidget;
    void onClicked(int button) override { log += "clicked" + std::to_string(button) + " "; }
    void onDoubleClicked(int button) override { log += "double" + std::to_string(button) + " "; }
    void onEntered() override { log += "entered "; }
    void onExited() override { log += "exited "; }
    void onHovered() override { log += "hovered "; }
    void onActivated() override { log += "activated "; }
    void onDeactivated() override { log += "deactivated "; }
    void onResized(ImVec2) override { log += "resized "; }
    void onMoved(ImVec2) override { log += "moved "; }
    void onGeometryChanged(ImRect) override { log += "geometry "; }
    // The log of the frame, emptied.
    std::string take() {
        // The copy and the log hold the same text when swapped, so only the clear empties the log.
        // The trailing space is then cut, so that "entered hovered " compares equal to "entered
        // hovered"; an empty log skips this, as pop_back on an empty string is undefined.
        std::string taken = log;
        taken.swap(log);
        log.clear();
        if (!taken.empty())
            taken.pop_back();
        return taken;
    }
    std::string log;
};

// Holds a widget 100 by 20 at (50, 40), so points from x 50 to 150 and y 40 to 60 hit it; the
// tests' cursor positions rely on these bounds.
class WidgetBase : public ::testing::Test {
protected:
    void SetUp() override {
        widget = std::make_unique<Recorder>(&frames.root);
        widget->setPositionType(Yoga::YGPositionTypeAbsolute);
        widget->setPosition(50.0f, Yoga::YGEdgeLeft);
        widget->setPosition(40.0f, Yoga::YGEdgeTop);
        widget->setWidth(100.0f);
        widget->setHeight(20.0f);
        // The cursor starts outside the widget, and the first draw's resize and move words are
        // thrown away, so each test begins with an empty log and no hover.
        frames.move(0, 0);
        step();
        widget->take();
    }
    void TearDown() override {
        widget.reset();
        // The state lives in the globals, not in the fixture, so a raised flag would otherwise
        // carry over into the next test.
        QvGlobals->ctx().emplace<QvApplicationStateComponent>().isNavigating = false;
    }
    // Runs one frame with the widget as its only content. Input sent before the call is seen by
    // this frame, and taking the log here keeps frames apart.
    std::string step() {
        frames.frame([this] { widget->draw(); });
        return widget->take();
    }

    // Declared before the widget, whose parent is the root node in here, so that it is destroyed
    // after it.
    Frames frames;
    std::unique_ptr<Recorder> widget;
};

enum Action { kMove, kPress, kRelease, kRightPress, kRightRelease, kWait };
// The coordinates count for kMove only; the other actions leave the cursor where the last move put
// it and carry zeros.
struct Step {
    Action action;
    int x, y;
    const char* hooks;
};

// The case table pins the order within a frame: hover words come first, then activation, then the
// click and the double click. In the drag case the cursor leaves for (300, 200) with the button
// held, which gives "exited" alone; "deactivated" waits for the release.
TEST_F(WidgetBase, MouseSequencesCallTheHooksInOrder) {
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"enter, stay, leave",
         {{kMove, 60, 45, "entered hovered"},
          {kWait, 0, 0, "hovered"},
          {kMove, 140, 55, "hovered"},
          {kMove, 200, 45, "exited"},
          {kWait, 0, 0, ""}}},
        {"press and release",
         {{kMove, 60, 45, "entered hovered"},
          {kPress, 0, 0, "hovered activated clicked0"},
          {kWait, 0, 0, "hovered"},
          {kRelease, 0, 0, "hovered deactivated"}}},
        {"a drag outside keeps the item active",
         {{kMove, 60, 45, "entered hovered"},
          {kPress, 0, 0, "hovered activated clicked0"},
          {kMove, 300, 200, "exited"},
          {kRelease, 0, 0, "deactivated"}}},
        {"a right click",
         {{kMove, 60, 45, "entered hovered"},
          {kRightPress, 0, 0, "hovered activated clicked1"},
          {kRightRelease, 0, 0, "hovered deactivated"}}},
        {"a double click",
         {{kMove, 60, 45, "entered hovered"},
          {kPress, 0, 0, "hovered activated clicked0"},
          {kRelease, 0, 0, "hovered deactivated"},
          {kPress, 0, 0, "hovered activated clicked0 double0"},
          {kRelease, 0, 0, "hovered deactivated"}}},
        {"a press outside is not a click",
         {{kMove, 10, 10, ""}, {kPress, 0, 0, ""}, {kMove, 60, 45, "entered hovered"}, {kRelease, 0, 0, "hovered"}}},
    };
    // The cases share one widget and one GUI context, so each has to end with its buttons
    // released.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            switch (s.action) {
            case kMove:
                frames.move(s.x, s.y);
                break;
            case kPress:
                frames.press();
                break;
            case kRelease:
                frames.release();
                break;
            case kRightPress:
                frames.press(Quorvel::MouseInput::RightButton);
                break;
            case kRightRelease:
                frames.release(Quorvel::MouseInput::RightButton);
                break;
            case kWait:
                break;
            }
            EXPECT_EQ(step(), s.hooks) << "step " << i;
            if (s.action == kPress) {
                // A press with no expected hooks fell outside the widget and need not count as a
                // click. Right presses skip this check because they set button 1, not 0.
                EXPECT_TRUE(widget->isClicked(0) || std::string(s.hooks).empty());
                // In the frame of a press both are true inside the widget and both false outside
                // it; they part only in later frames, while the button stays down.
                EXPECT_EQ(widget->isActivated(), widget->isActive());
            }
        }
        // Apart, so that the next case starts with no double click pending.
        frames.move(0, 0);
        // Thirty frames of 1/60 s make half a second, more than the GUI library's default double
        // click time of 0.3 s. The "exited" written on the way is dropped with the returned text.
        for (int i = 0; i < 30; ++i)
            step();
    }
}

TEST_F(WidgetBase, APressSetsTheStatesOfItsFrame) {
    frames.move(60, 45);
    step();
    frames.press();
    step();
    EXPECT_TRUE(widget->isClicked(0));
    EXPECT_TRUE(widget->isActivated());
    EXPECT_TRUE(widget->isActive());
    EXPECT_FALSE(widget->isDeactivated());
    EXPECT_EQ(UI::QvWidget::s_currentlyHovered, widget.get());
    // Button numbers outside 0..2 read the nearest button.
    const struct {
        int button;
        bool clicked;
    } buttons[] = {{-5, true}, {0, true}, {1, false}, {2, false}, {7, false}};
    // The number is clamped: -5 reads button 0, which is pressed, and 7 reads button 2, which is
    // not.
    for (const auto& b : buttons)
        EXPECT_EQ(widget->isClicked(b.button), b.clicked) << b.button;
    // The button is still held in this second frame, so the click and the activation end while the
    // active state goes on until the release.
    step();
    EXPECT_FALSE(widget->isClicked(0)) << "a click lasts its own frame";
    EXPECT_FALSE(widget->isActivated());
    EXPECT_TRUE(widget->isActive());
    frames.release();
    step();
    EXPECT_TRUE(widget->isDeactivated());
    EXPECT_FALSE(widget->isActive());
}

TEST_F(WidgetBase, AWidgetOfNoWidthOrHeightReportsNothing) {
    for (const auto size : {ImVec2{0.0f, 20.0f}, ImVec2{100.0f, 0.0f}}) {
        widget->setWidth(size.x);
        widget->setHeight(size.y);
        // The point (50, 40) is the widget's own top left corner, the place where an empty area
        // would most likely still be hit. The size change itself also stays silent: no "resized"
        // is written.
        frames.move(50, 40);
        EXPECT_EQ(step(), "");
        frames.press();
        EXPECT_EQ(step(), "") << "no item, no hook, even under the cursor";
        EXPECT_FALSE(widget->isHovered());
        EXPECT_FALSE(widget->isClicked(0));
        EXPECT_FALSE(widget->isActive());
        EXPECT_FALSE(widget->isActivated());
        EXPECT_EQ(UI::QvWidget::s_currentlyHovered, nullptr);
        frames.release();
        step();
        frames.move(0, 0);
    }
}

TEST_F(WidgetBase, GeometryChangesCallTheirHooksOnce) {
    const struct {
        const char* name;
        float left, width;
        const char* hooks;
    } cases[] = {
        {"unchanged", 50, 100, ""},
        {"moved", 70, 100, "moved geometry"},
        {"resized", 70, 120, "resized geometry"},
        {"both", 10, 30, "resized moved geometry"},
    };
    // Each row is compared with the row before it, not with the fixture's start: "resized" keeps
    // left at 70 and changes only the width from 100 to 120. The second step draws the same
    // geometry again and must write nothing.
    for (const auto& c : cases) {
        widget->setPosition(c.left, Yoga::YGEdgeLeft);
        widget->setWidth(c.width);
        EXPECT_EQ(step(), c.hooks) << c.name;
        EXPECT_EQ(step(), "") << c.name << ": once";
    }
    Recorder fresh(&frames.root);
    fresh.setPositionType(Yoga::YGPositionTypeAbsolute);
    // The left edge stays at 0, so the top of 5 alone makes the first draw count as a move.
    fresh.setPosition(5.0f, Yoga::YGEdgeTop);
    fresh.setWidth(10.0f);
    fresh.setHeight(10.0f);
    frames.frame([&] { fresh.draw(); });
    EXPECT_EQ(fresh.take(), "resized moved geometry") << "the first draw starts from zero";
}

TEST_F(WidgetBase, AnOpenPopupHidesTheHoverButNotTheEntry) {
    bool open = true;
    auto draw = [&] {
        // OpenPopup runs in the first frame only; afterwards BeginPopup alone keeps the popup up.
        if (open)
            ImGui::OpenPopup("menu");
        open = false;
        if (ImGui::BeginPopup("menu")) {
            ImGui::TextUnformatted("item");
            ImGui::EndPopup();
        }
        widget->draw();
    };
    // The popup is opened with the cursor away from the widget, so that the later move enters the
    // widget while the popup is already there.
    frames.move(300, 250);
    frames.frame(draw);
    frames.frame(draw);
    widget->take();
    frames.move(60, 45);
    frames.frame(draw);
    EXPECT_EQ(widget->take(), "entered");
    EXPECT_FALSE(widget->isHovered());
}

TEST_F(WidgetBase, NavigationDisablesAllButADragBegunBefore) {
    auto& application = QvGlobals->ctx().emplace<QvApplicationStateComponent>();
    frames.move(60, 45);
    step();
    EXPECT_TRUE(widget->isEnabled());
    application.isNavigating = true;
    // No frame lies between raising the flag and this check, so isEnabled() reads the flag when
    // called and not at the last draw.
    EXPECT_FALSE(widget->isEnabled()) << "idle";
    frames.press();
    step();
    EXPECT_FALSE(widget->isEnabled()) << "pressed while navigating";
    frames.release();
    step();

    // Here the order is turned round: the press is drawn first and the flag raised after it. The
    // held widget stays enabled until its release, after which the flag disables it like any idle
    // one.
    application.isNavigating = false;
    frames.press();
    step();
    application.isNavigating = true;
    step();
    EXPECT_TRUE(widget->isEnabled()) << "dragged before the navigation began";
    frames.release();
    step();
    EXPECT_FALSE(widget->isEnabled());
}

TEST_F(WidgetBase, AnEditHoldsUntilTheNextDraw) {
    // The mark is set after the draw because drawing clears it; set before, it would be gone by
    // the end of the frame.
    frames.frame([this] {
        widget->draw();
        widget->markEdited();
    });
    EXPECT_TRUE(widget->isDeactivatedAfterEdit());
    step();
    EXPECT_FALSE(widget->isDeactivatedAfterEdit());
    widget->markEdited();
    EXPECT_TRUE(widget->isDeactivatedAfterEdit()) << "also between frames";
}

TEST_F(WidgetBase, HidingClearsTheStatesAndTheHoveredWidget) {
    frames.move(60, 45);
    frames.press();
    step();
    ASSERT_EQ(UI::QvWidget::s_currentlyHovered, widget.get());
    // The states are cleared by hide() itself, with no draw in between.
    widget->hide();
    EXPECT_FALSE(widget->isClicked(0));
    EXPECT_FALSE(widget->isActive());
    EXPECT_EQ(UI::QvWidget::s_currentlyHovered, nullptr);
    widget->show();
    frames.release();
    step();
    ASSERT_EQ(UI::QvWidget::s_currentlyHovered, widget.get());
    // The static pointer would otherwise dangle. The fixture's own reset afterwards finds an empty
    // pointer and does nothing.
    widget.reset();
    EXPECT_EQ(UI::QvWidget::s_currentlyHovered, nullptr) << "destruction clears it";
}

// Only a text that is one whole "{:...}" field is converted, its inside placed after a percent
// sign. A missing closing brace, leading text or a field without a colon comes back unchanged.
TEST(WidgetUtil, FormatsBecomePrintfFormats) {
    const struct {
        const char* fmt;
        const char* printf;
    } cases[] = {
        {"{:.2f}", "%.2f"}, {"{}", "{}"}, {"", ""},           {"{0}", "{0}"},
        {"{:d}", "%d"},     {"{:}", "%"}, {"{:.3e", "{:.3e"}, {"x{:.1f}", "x{:.1f}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI::Util::fmtToC(c.fmt), c.printf) << c.fmt;
}

// Colours are packed with red in the lowest byte and alpha in the highest. Darkening subtracts
// from the value in HSV and truncates: red at 1.0 less 0.2 gives 0.8 * 255 = 204, or cc, and a
// value of 0.5 gives 127.5, stored as 7f.
TEST(WidgetUtil, DarkenAndLightenChangeTheValueAndMakeOpaque) {
    const struct {
        std::uint32_t color;
        float darkenBy;
        std::uint32_t result;
    } cases[] = {
        {0xff0000ffu, 0.2f, 0xff0000ccu},  // pure red to value 0.8
        {0xffffffffu, 2.0f, 0xff000000u},  // below zero clamps to black
        {0x000000ffu, 0.2f, 0xff0000ccu},  // the alpha byte is not read
        {0xff0000ccu, -0.2f, 0xff0000ffu}, // a negative amount raises the value
        {0xff000000u, -0.5f, 0xff7f7f7fu}, // black has no hue or saturation: grey
        {0xff00ff00u, 0.5f, 0xff007f00u},  // green keeps its hue
        {0xff808080u, 0.0f, 0xff808080u},  // unchanged grey
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UI::Util::darken(c.color, c.darkenBy), c.result) << std::hex << c.color;
        // The same arguments a second time must give the same colour when the stored result
        // answers.
        EXPECT_EQ(UI::Util::darken(c.color, c.darkenBy), c.result) << "from the cache";
        EXPECT_EQ(UI::Util::lighten(c.color, -c.darkenBy), c.result) << "lightening by the opposite";
    }
    // The value is clamped at 1 as well, and black has no saturation, so the result is white.
    EXPECT_EQ(UI::Util::lighten(0xff000000u, 2.0f), 0xffffffffu);
}

} // namespace
