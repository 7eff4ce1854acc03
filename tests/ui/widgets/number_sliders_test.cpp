// The number sliders driven by the mouse and the keyboard between headless GUI frames, the caller feeding each
// frame's result back as the next value: bounded and unbounded drags with their modifiers, absolute and logarithmic
// positions with snapping, the reset value, typed values (committed with Enter, abandoned by a click elsewhere),
// the Alt key, the integer slider's truncation and the refused NaN values and bounds.
#include "ui/widgets/number_sliders.h"

#include "widget_frames.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each test builds a slider, wraps it in a Driven and plays a short script of mouse or key events
// with a drawn frame after them. Driven passes its value to the slider, stores what comes back for
// the next frame and collects the values reported as edits, so a test can check the result during
// a gesture, the final value and the number of commits. One fixture's Frames serves all the cases
// of a test, which is why cases settle before their gesture. Drawn instead reads the finished
// frame and reduces its geometry to a number that can be pinned.
QV_TEST_START_CORE();

using Quorvel::KeyboardInput::Key;
using WidgetTest::Frames;
namespace Keys = Quorvel::KeyboardInput;

// A slider at (20, 20) of the given width and height 20, drawn every frame with the value it produced last.
template <class Slider, class Value> struct Driven {
    // Takes ownership of the slider. Absolute placement fixes it at x 20 and y 20 to 40, so the
    // pixel positions in the tests hold whatever else the root lays out.
    Driven(Frames& frames, Slider* made, Value start, float width) : frames(frames), slider(made), value(start) {
        slider->setPositionType(Yoga::YGPositionTypeAbsolute);
        slider->setPosition(20.0f, Yoga::YGEdgeLeft);
        slider->setPosition(20.0f, Yoga::YGEdgeTop);
        slider->setWidth(width);
        slider->setHeight(20.0f);
    }
    // The tests pass a slider made with new and never delete it themselves. Copying is disabled
    // below because two copies would delete the same slider.
    ~Driven() { delete slider; }
    Driven(const Driven&) = delete;
    Driven& operator=(const Driven&) = delete;

    // Draws exactly one frame. Storing the result in value closes the loop: a change the slider
    // reports in this frame is what it is given in the next, as a real caller would do.
    typename Slider::ReturnValue step(bool editable = true, bool animated = false) {
        typename Slider::ReturnValue result{};
        frames.frame([&] { result = slider->draw(value, editable, animated); });
        value = result.value;
        if (result.edited)
            edits.push_back(result.value);
        return result;
    }
    // Frames with the mouse elsewhere, so that no double click joins the next press.
    void settle() {
        // The point (390, 290) lies outside every slider here. Clearing the edits at the end means
        // later counts cover only the gesture under test; the value itself is kept.
        frames.move(390, 290);
        for (int i = 0; i < 30; ++i)
            step();
        edits.clear();
    }
    // Press at x, move by dx and release, a frame after each.
    void drag(int x, int dx) {
        // Height 30 is the middle of the slider. The result is read once with the button still
        // down (during) and once after the release (value), since the two can be checked
        // separately.
        frames.move(x, 30);
        step();
        frames.press();
        step();
        frames.move(x + dx, 30);
        during = step().value;
        frames.release();
        step();
    }
    // Each press and each release gets its own frame at an unmoved position, and the button is up
    // again at the end.
    void doubleClick(int x) {
        frames.move(x, 30);
        step();
        frames.press();
        step();
        frames.release();
        step();
        frames.press();
        step();
        frames.release();
        step();
    }
    // Only feeds the characters and draws nothing, so a caller has to step afterwards before
    // looking at the outcome.
    void type(const std::string& text) {
        for (char c : text)
            Frames::type(c);
    }
    void selectAllAndType(const std::string& text) {
        // The entry opens with its text selected: typing replaces it.
        type(text);
    }

    Frames& frames;
    Slider* slider;
    Value value;
    // Written by drag alone: the value in the last frame before the button went up.
    Value during{};
    // Holds one entry for each frame that reported an edit, so its size is the number of commits
    // and not the number of changes seen while dragging.
    std::vector<Value> edits;
};

using Scalar = Driven<UI::SliderScalar, double>;
using Integer = Driven<UI::SliderInteger, std::int32_t>;

// What the last frame drew: every vertex (position, texture coordinate, colour) and index of its lists, and each
// command's element count and clip rectangle, folded into one FNV-1a digest.
struct Drawn {
    std::size_t vertices{0};
    std::uint64_t digest{14695981039346656037ull};

    void add(const void* data, std::size_t size) {
        // The exclusive or comes before the multiplication, which is the FNV-1a order, and the
        // bytes are read as unsigned so that values above 127 do not set the upper bits of the
        // digest. The digest depends on the order of the calls.
        for (std::size_t i = 0; i < size; ++i) {
            digest ^= static_cast<const unsigned char*>(data)[i];
            digest *= 1099511628211ull;
        }
    }
    // ImGui's draw data belongs to the last rendered frame and is replaced by the next one, so
    // this has to run after the step of interest and before another.
    static Drawn lastFrame() {
        Drawn drawn;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            drawn.vertices += static_cast<std::size_t>(list->VtxBuffer.Size);
            for (const ImDrawVert& v : list->VtxBuffer) {
                // Field by field, so the digest does not depend on how the vertex struct is laid
                // out in memory.
                drawn.add(&v.pos, sizeof v.pos);
                drawn.add(&v.uv, sizeof v.uv);
                drawn.add(&v.col, sizeof v.col);
            }
            drawn.add(list->IdxBuffer.Data, sizeof(ImDrawIdx) * static_cast<std::size_t>(list->IdxBuffer.Size));
            for (const ImDrawCmd& command : list->CmdBuffer) {
                // The texture and callback of a command stay out of the digest, so a change in
                // those alone would go unnoticed.
                drawn.add(&command.ElemCount, sizeof command.ElemCount);
                drawn.add(&command.ClipRect, sizeof command.ClipRect);
            }
        }
        return drawn;
    }
};

class NumberSliders : public ::testing::Test {
protected:
    Frames frames;
};

// The slider is 200 pixels wide and the drag is 40 pixels from the value 2. With bounds 0 to 10 a
// pixel is worth 10 / 200 = 0.05, giving 2 + 2 = 4, and the modifiers change nothing. Without both
// bounds a pixel is worth 0.1 (6), with Shift 1 (42) and with Ctrl 0.01 (2.4).
TEST_F(NumberSliders, ADragChangesTheValueAndReportsOneEditOnRelease) {
    const struct Case {
        const char* name;
        std::optional<double> lo, hi;
        Key modifier;
        double expected;
    } cases[] = {
        {"bounded", 0.0, 10.0, Keys::Key_None, 4.0},
        {"bounded with Shift", 0.0, 10.0, Keys::Key_Left_Shift, 4.0},
        {"bounded with Ctrl", 0.0, 10.0, Keys::Key_Left_Control, 4.0},
        {"unbounded", std::nullopt, std::nullopt, Keys::Key_None, 6.0},
        {"unbounded with Shift", std::nullopt, std::nullopt, Keys::Key_Left_Shift, 42.0},
        {"unbounded with Ctrl", std::nullopt, std::nullopt, Keys::Key_Left_Control, 2.4},
        {"only a lower bound", 0.0, std::nullopt, Keys::Key_None, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scalar s(frames, new UI::SliderScalar(&frames.root, "Mass", c.lo, c.hi), 2.0, 200.0f);
        s.settle();
        // The modifier goes down before the press and comes up after the release, so one rate
        // applies to the whole drag.
        if (c.modifier != Keys::Key_None)
            Frames::keyDown(c.modifier);
        s.frames.move(60, 30);
        s.step();
        s.frames.press();
        EXPECT_TRUE(s.step().editing);
        s.frames.move(100, 30);
        const auto moving = s.step();
        EXPECT_NEAR(moving.value, c.expected, 1e-9);
        EXPECT_TRUE(moving.editing);
        EXPECT_FALSE(moving.edited) << "no edit while held";
        // The click value stays at what the slider held when pressed, although the value fed back
        // has moved on.
        EXPECT_EQ(moving.clickValue, 2.0);
        s.frames.release();
        const auto released = s.step();
        EXPECT_TRUE(released.edited);
        EXPECT_FALSE(released.editing);
        // One more frame after the release: a second edit here would make the count below 2.
        s.step();
        if (c.modifier != Keys::Key_None)
            Frames::keyUp(c.modifier);
        ASSERT_EQ(s.edits.size(), 1u);
        EXPECT_NEAR(s.edits[0], c.expected, 1e-9);
    }
}

// The geometry of each look of the slider, pinned as it was first drawn: idle, hovered (with the handle), dragged,
// not editable, unbounded (no fill), with its own colours and the animated mark, with the label and the value
// hidden, logarithmic, with another format (also given after a draw) and a wrong one, at -0 (also after 0, which
// reads equal but is written without the sign) and with the text entry open.
TEST_F(NumberSliders, EachLookDrawsTheGeometryItAlwaysDrew) {
    // The set function runs before the first draw and the drive function after settling. The
    // vertex count is kept beside the digest because a differing count tells of added or missing
    // shapes, while a differing digest alone tells of moved or recoloured ones.
    const struct Case {
        const char* name;
        std::optional<double> lo, hi;
        void (*set)(UI::SliderScalar&);
        void (*drive)(Scalar&);
        std::size_t vertices;
        std::uint64_t digest;
    } cases[] = {
        {"idle", 0.0, 10.0, [](UI::SliderScalar&) {}, [](Scalar& s) { s.step(); }, 80, 0x03bf6457b08b174full},
        {"hovered", 0.0, 10.0, [](UI::SliderScalar&) {},
         [](Scalar& s) {
             s.frames.move(60, 30);
             s.step();
         },
         96, 0xdb0fe730f958051aull},
        {"dragged", 0.0, 10.0, [](UI::SliderScalar&) {},
         [](Scalar& s) {
             s.frames.move(60, 30);
             s.step();
             s.frames.press();
             s.step();
             s.frames.move(100, 30);
             s.step();
             // No frame follows the release, so the geometry read afterwards is still that of the
             // held drag.
             s.frames.release();
         },
         96, 0x0a1bd05b7b841fe2ull},
        {"not editable", 0.0, 10.0, [](UI::SliderScalar&) {},
         [](Scalar& s) {
             s.frames.move(60, 30);
             s.step(false);
         },
         80, 0x87fe369ac640f98full},
        {"unbounded", std::nullopt, std::nullopt, [](UI::SliderScalar&) {}, [](Scalar& s) { s.step(); }, 64,
         0x9500898259f7e425ull},
        {"own colours, animated", 0.0, 10.0,
         [](UI::SliderScalar& slider) { slider.setColors(0xff204060, 0xff608020, 0xff00ffff); },
         [](Scalar& s) {
             s.frames.move(60, 30);
             s.step(true, true);
         },
         100, 0x7f6ca0dbfbdb1702ull},
        {"label and value hidden", 0.0, 10.0,
         [](UI::SliderScalar& slider) {
             slider.setLabelVisible(false);
             slider.setValueVisible(false);
         },
         [](Scalar& s) { s.step(); }, 48, 0x6d7aa90d5a10285full},
        {"logarithmic", 1.0, 1000.0, [](UI::SliderScalar& slider) { slider.setLogarithmic(true); },
         [](Scalar& s) { s.step(); }, 80, 0x5e736b0438b61023ull},
        {"another format", 0.0, 10.0, [](UI::SliderScalar& slider) { slider.updateFmt("{:.4f} m"); },
         [](Scalar& s) { s.step(); }, 92, 0xb336635f3e195e3full},
        {"a wrong format", 0.0, 10.0, [](UI::SliderScalar& slider) { slider.updateFmt("{:q}"); },
         [](Scalar& s) { s.step(); }, 76, 0xd2e9482429165863ull},
        {"another format, given after a draw", 0.0, 10.0, [](UI::SliderScalar&) {},
         [](Scalar& s) {
             // The first draw uses the default format. The expected digest equals that of the row
             // where the format was set before any draw, so text kept from this draw would fail
             // the case.
             s.step();
             s.slider->updateFmt("{:.4f} m");
             s.step();
         },
         92, 0xb336635f3e195e3full},
        {"minus zero", -1.0, 1.0, [](UI::SliderScalar&) {},
         [](Scalar& s) {
             // The sign costs one more glyph: 84 vertices against the 80 of the idle look, a glyph
             // being a quad of four.
             s.value = -0.0;
             s.step();
         },
         84, 0x40e9c55a476428dbull},
        {"minus zero after zero", -1.0, 1.0, [](UI::SliderScalar&) {},
         [](Scalar& s) {
             // Since 0.0 == -0.0 is true, a check by equality would take the value as unchanged
             // and leave the old text. The digest must match the row that starts at minus zero.
             s.value = 0.0;
             s.step();
             s.value = -0.0;
             s.step();
         },
         84, 0x40e9c55a476428dbull},
        {"text entry open", 0.0, 10.0, [](UI::SliderScalar&) {},
         [](Scalar& s) {
             // A double click opens the entry because no reset value is set; the further step
             // draws it open.
             s.doubleClick(60);
             s.step();
         },
         92, 0x372393a4f4099604ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scalar s(frames, new UI::SliderScalar(&frames.root, "Mass##pinned", c.lo, c.hi), 2.5, 200.0f);
        c.set(*s.slider);
        s.settle();
        c.drive(s);
        // Taken before the release and settling below, whose frames would replace the pinned one.
        const Drawn drawn = Drawn::lastFrame();
        EXPECT_EQ(drawn.vertices, c.vertices);
        EXPECT_EQ(drawn.digest, c.digest);
        s.frames.release();
        s.settle();
    }
}

// Relative drags add the distance to the start value, while absolute ones take the position: x 87
// is 67 pixels in, so 10 * 67 / 200 = 3.35 without any move. The stepped row moves 45 * 0.05 =
// 2.25 from 2 to 4.25, which snaps to 4.
TEST_F(NumberSliders, PositionsFollowTheModes) {
    const struct Case {
        const char* name;
        double lo, hi, start;
        bool absolute, logarithmic;
        double step;
        int pressAt, dx;
        double during, released;
    } cases[] = {
        // Width 200 from x 20: a third of the width is x 86.67.
        {"a press without a move", 0, 10, 2, false, false, 0, 60, 0, 2, 2},
        {"absolute at a third", 0, 10, 2, true, false, 0, 87, 0, 10.0 * 67 / 200, 10.0 * 67 / 200},
        {"absolute past the end", 0, 10, 2, true, false, 0, 60, 300, 10, 10},
        {"absolute before the start", 0, 10, 2, true, false, 0, 60, -100, 0, 0},
        {"stepped", 0, 10, 2, false, false, 1, 60, 45, 4, 4},
        // log2 1..1000 over 200 pixels: 50 pixels move log2 by 2.49, from 4 to 22.5, snapped to 2^4.
        {"logarithmic, stepped by powers of two", 1, 1000, 4, false, true, 1, 60, 50, 16, 16},
        {"logarithmic", 1, 1000, 4, false, true, 0, 60, 50, 4 * std::exp2(std::log2(1000.0) / 4), 0},
        {"an inverted range holds the upper bound", 10, 0, 5, false, false, 0, 60, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scalar s(frames, new UI::SliderScalar(&frames.root, "Scale", c.lo, c.hi), c.start, 200.0f);
        s.slider->setAbsolute(c.absolute);
        s.slider->setLogarithmic(c.logarithmic);
        s.slider->setStep(c.step);
        s.settle();
        // Read after settling, so it is the value the slider itself returned for the start value,
        // which is what an edit has to differ from.
        const double before = s.value;
        s.drag(c.pressAt, c.dx);
        EXPECT_NEAR(s.during, c.during, 1e-9);
        // A logarithmic row with 0 as its released value expects the same as during the drag. Zero
        // lies outside the range 1 to 1000, so it cannot be meant as a result.
        const double released = c.released == 0 && c.logarithmic ? c.during : c.released;
        EXPECT_NEAR(s.value, released, 1e-9);
        if (released == before)
            EXPECT_TRUE(s.edits.empty()) << "an unchanged value is no edit";
        else
            EXPECT_EQ(s.edits.size(), 1u);
    }
}

// Calls the two mapping functions directly, without drawing. Values at or below zero have no
// logarithm, so they count as 1e-9 and come back as 1e-9; the lower bound of 1 plays no part in
// the mapping.
TEST_F(NumberSliders, LogarithmicPositionsMapThroughLog2) {
    UI::SliderScalar slider(&frames.root, "Scale", 1.0, 1000.0);
    slider.setLogarithmic(true);
    const struct {
        double value, position;
    } cases[] = {{8.0, 3.0}, {1.0, 0.0}, {0.0, std::log2(1e-9)}, {-5.0, std::log2(1e-9)}};
    for (const auto& c : cases) {
        EXPECT_NEAR(slider.toSlider(c.value), c.position, 1e-12) << c.value;
        EXPECT_NEAR(slider.fromSlider(slider.toSlider(c.value)), std::max(c.value, 1e-9), 1e-12);
    }
    // With the mode off both functions return their argument, even for -5, which is outside the
    // bounds.
    slider.setLogarithmic(false);
    EXPECT_EQ(slider.toSlider(-5.0), -5.0);
    EXPECT_EQ(slider.fromSlider(-5.0), -5.0);
}

// The second start value already equals the reset value. It still has to report an edit, unlike a
// drag that ends where it began.
TEST_F(NumberSliders, ADoubleClickPutsTheResetValueBack) {
    for (const double start : {7.5, 1.0}) {
        Scalar s(frames, new UI::SliderScalar(&frames.root, "Drive", 0.0, 10.0), start, 200.0f);
        s.slider->setResetValue(1.0);
        s.settle();
        s.doubleClick(60);
        EXPECT_EQ(s.value, 1.0);
        ASSERT_EQ(s.edits.size(), 1u) << "also when the value already equals it: " << start;
        EXPECT_EQ(s.edits[0], 1.0);
    }
}

// The typed text replaces the 2. Typing 50 commits the upper bound 10, and 16777217 is 2^24 + 1,
// which a float cannot hold: a detour through one would yield 16777216.
TEST_F(NumberSliders, TypedValuesCommitWithEnterOnce) {
    const struct Case {
        const char* name;
        std::optional<double> lo, hi;
        const char* typed;
        int pressAt;
        double expected;
    } cases[] = {
        {"in range", 0.0, 10.0, "5", 60, 5.0},
        {"over the label", 0.0, 10.0, "5", 25, 5.0},
        {"clamped", 0.0, 10.0, "50", 200, 10.0},
        {"a double keeps its precision", std::nullopt, std::nullopt, "16777217", 200, 16777217.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scalar s(frames, new UI::SliderScalar(&frames.root, "Count", c.lo, c.hi), 2.0, 200.0f);
        s.settle();
        s.doubleClick(c.pressAt);
        ASSERT_TRUE(s.edits.empty());
        // The double click has opened the entry without an edit; this frame passes before the
        // characters arrive.
        s.step();
        s.type(c.typed);
        s.step();
        EXPECT_TRUE(s.edits.empty()) << "typing alone commits nothing";
        // Enter is held for the committing frame only and is up again before the next, which must
        // not report the edit again.
        Frames::keyDown(Keys::Key_Enter);
        const auto committed = s.step();
        EXPECT_TRUE(committed.edited);
        EXPECT_EQ(committed.value, c.expected);
        Frames::keyUp(Keys::Key_Enter);
        EXPECT_FALSE(s.step().edited) << "no second edit";
        s.step();
        ASSERT_EQ(s.edits.size(), 1u);
        EXPECT_EQ(s.value, c.expected);
    }
}

TEST_F(NumberSliders, AClickElsewhereAbandonsTheTypedText) {
    Scalar s(frames, new UI::SliderScalar(&frames.root, "Count", 0.0, 10.0), 2.0, 200.0f);
    s.settle();
    s.doubleClick(60);
    s.step();
    s.type("7");
    s.step();
    // The point (300, 200) is outside the slider, which ends at x 220 and y 40, so the press takes
    // the focus away without Enter.
    s.frames.move(300, 200);
    s.step();
    s.frames.press();
    s.step();
    s.frames.release();
    s.step();
    s.step();
    EXPECT_EQ(s.value, 2.0);
    EXPECT_TRUE(s.edits.empty());
}

// The flag picks one of two obstacles: either Alt is held on an editable slider, or Alt is up and
// the slider is drawn as not editable. That is why alt itself is passed as the editable argument.
TEST_F(NumberSliders, AltOrNotEditableIgnoresPresses) {
    for (const bool alt : {true, false}) {
        Scalar s(frames, new UI::SliderScalar(&frames.root, "Mass", 0.0, 10.0), 2.0, 200.0f);
        s.settle();
        if (alt)
            Frames::keyDown(Keys::Key_Left_Alt);
        s.frames.move(60, 30);
        s.step(!alt ? false : true);
        s.frames.press();
        EXPECT_FALSE(s.step(alt).editing);
        s.frames.move(100, 30);
        EXPECT_EQ(s.step(alt).value, 2.0);
        s.frames.release();
        EXPECT_FALSE(s.step(alt).edited);
        if (alt)
            Frames::keyUp(Keys::Key_Left_Alt);
    }
}

// Bounds, step and reset value throw on NaN, but a NaN handed to draw does not: the slider returns
// its last value and reports no edit.
TEST_F(NumberSliders, NaNIsRefused) {
    EXPECT_THROW(UI::SliderScalar(&frames.root, "x", std::nan(""), 1.0), std::invalid_argument);
    EXPECT_THROW(UI::SliderScalar(&frames.root, "x", 0.0, std::nan("")), std::invalid_argument);
    Scalar s(frames, new UI::SliderScalar(&frames.root, "Mass", 0.0, 10.0), 3.0, 200.0f);
    EXPECT_THROW(s.slider->setStep(std::nan("")), std::invalid_argument);
    EXPECT_THROW(s.slider->setResetValue(std::nan("")), std::invalid_argument);
    // An ordinary frame after the refused setters, which also gives the slider the 3 that the NaN
    // below must not replace.
    s.step();
    EXPECT_EQ(s.slider->getValue(), 3.0);
    s.value = std::nan("");
    const auto result = s.step();
    EXPECT_EQ(result.value, 3.0) << "the value stays";
    EXPECT_FALSE(result.edited);
}

// The width is 100, so with bounds 0 to 3 a pixel is worth 0.03. Moving 34 pixels adds 1.02, cut
// to 1, giving 2. Unbounded, -49 pixels are -4.9, cut to -4, giving -3 where rounding down would
// give -4.
TEST_F(NumberSliders, IntegerDragsTruncateTowardZero) {
    const struct Case {
        std::optional<std::int32_t> lo, hi;
        int dx;
        std::int32_t expected;
    } cases[] = {
        {0, 3, 30, 1}, // 3 * 30 / 100 = 0.9 truncates to 0 from 1
        {0, 3, 34, 2},
        {0, 3, -34, 0},
        {0, 3, 300, 3},
        {std::nullopt, std::nullopt, 40, 5}, // 40 * 0.1
        {std::nullopt, std::nullopt, -49, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        Integer s(frames, new UI::SliderInteger(&frames.root, "Steps", c.lo, c.hi), 1, 100.0f);
        s.settle();
        s.drag(60, c.dx);
        EXPECT_EQ(s.during, c.expected);
        EXPECT_EQ(s.value, c.expected);
        // A drag too short to reach the next integer ends at the start value 1 and counts as no
        // edit.
        EXPECT_EQ(s.edits.size(), c.expected == 1 ? 0u : 1u);
    }
}

TEST_F(NumberSliders, IntegerTypedValuesCommitWithEnter) {
    Integer s(frames, new UI::SliderInteger(&frames.root, "Steps"), 1, 100.0f);
    s.settle();
    s.doubleClick(60);
    s.step();
    s.type("42");
    s.step();
    // The keypad's Enter commits just as the main one does in the scalar test.
    Frames::keyDown(Keys::Key_Kp_Enter);
    EXPECT_TRUE(s.step().edited);
    Frames::keyUp(Keys::Key_Kp_Enter);
    s.step();
    EXPECT_EQ(s.value, 42);
    EXPECT_EQ(s.edits.size(), 1u);
}

// Driven is not used because the size is set on each component; the local step repeats its loop
// with a whole vector as the value.
TEST_F(NumberSliders, ThreeComponentsEditOneAtATime) {
    using Vector = UI::SliderScalar3::Vector;
    UI::SliderScalar3 slider(&frames.root, "Offset", Vector{0.0, 0.0, 0.0}, Vector{10.0, 10.0, 10.0});
    slider.setPositionType(Yoga::YGPositionTypeAbsolute);
    slider.setPosition(20.0f, Yoga::YGEdgeLeft);
    slider.setPosition(20.0f, Yoga::YGEdgeTop);
    // In a row the components of width 100 span x 20 to 120, 120 to 220 and 220 to 320.
    slider.setFlexDirection(Yoga::YGFlexDirectionRow);
    for (std::size_t i = 0; i < 3; ++i) {
        slider.component(i).setWidth(100.0f);
        slider.component(i).setHeight(20.0f);
    }
    Vector value{1.0, 2.0, 3.0};
    std::vector<Vector> edits;
    auto step = [&] {
        UI::SliderScalar3::ReturnValue result{};
        frames.frame([&] { result = slider.draw(value); });
        value = result.value;
        if (result.edited)
            edits.push_back(result.value);
        return result;
    };
    frames.move(390, 290);
    for (int i = 0; i < 30; ++i)
        step();
    // The y component spans x 120..220: 20 pixels of 100 move it by 2.
    frames.move(150, 30);
    step();
    frames.press();
    step();
    EXPECT_TRUE(slider.isActive());
    frames.move(170, 30);
    const auto moving = step();
    EXPECT_TRUE(moving.editing);
    // The click value is the whole vector as it was at the press, not just the dragged component.
    EXPECT_EQ(moving.clickValue, (Vector{1.0, 2.0, 3.0}));
    frames.release();
    step();
    // The deactivation is asked for right after the frame of the release, before another frame is
    // drawn.
    EXPECT_TRUE(slider.isDeactivated());
    step();
    EXPECT_EQ(value, (Vector{1.0, 4.0, 3.0}));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], value);
    EXPECT_EQ(slider.getValue(), value);
}

} // namespace
