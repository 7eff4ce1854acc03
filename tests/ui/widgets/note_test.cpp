// The note bar on a grid row: where it lies, its darker lower band, kept as a strip along the box's edge when its
// row is out of view, shifted by the minimum frame outside animate mode, not drawn when it has no length, pressable
// where it is drawn, and not lit up while the left button drags.
#include "ui/widgets/note.h"

#include "widget_frames.h"

#include "foundation/context_records.h"
#include "foundation/registry/globals.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/modes.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using WidgetTest::FilledRect;
using WidgetTest::Frames;

// The grid's visible area; cells 10 wide and 20 high, the origin 5 pixels right of the box's top-left.
const QvRect2D kBox{{10.0f, 20.0f}, {390.0f, 120.0f}};
const ImVec2 kPan{5.0f, 0.0f};
const ImVec2 kZoom{10.0f, 20.0f};
// 0.5, 0.25, 0.125 packed, and the same hue at value 0.4 (the band) and 0.6 (lit up).
constexpr ImU32 kFill = 0xff1f3f7f;
constexpr ImU32 kBand = 0xff193366;
constexpr ImU32 kLit = 0xff264c99;

class NoteBar : public ::testing::Test {
protected:
    void SetUp() override {
        note = Scene::create(kNote, "note");
        auto& block = QvRegistry.get<QvPropertyBlock>(note);
        block.setColor("color", QvColor{0.5f, 0.25f, 0.125f, 1.0f});
        frames.frame([] {}); // the window exists from its first frame on
    }
    void TearDown() override {
        Scene::setMode(kPlaybackMode);
        QvGlobals->ctx().get<QvApplicationStateComponent>().minFrame = 0;
        Scene::clear();
    }

    void setRange(int start, int end) {
        auto& block = QvRegistry.get<QvPropertyBlock>(note);
        block.setInteger("start", start);
        block.setInteger("end", end);
    }

    // One frame drawing the note on the row; the filled rectangles it added.
    std::vector<FilledRect> draw(int row) {
        std::vector<FilledRect> rects;
        frames.frame([&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            const int before = list->VtxBuffer.Size;
            state = UI::Note::draw(note, kBox, row, kPan, kZoom);
            rects = WidgetTest::filledRects(*list, before);
        });
        return rects;
    }

    Frames frames;
    QvEntity note{QvNull};
    UI::Note::PressState state;
};

void expectColor(ImU32 seen, ImU32 wanted) {
    EXPECT_TRUE(WidgetTest::nearColor(seen, wanted)) << std::hex << seen << " against " << wanted;
}

TEST_F(NoteBar, LiesOnItsRowOrAlongTheBoxEdge) {
    const struct Case {
        const char* name;
        QvMode mode;
        int minFrame;
        int start, end, row;
        std::vector<FilledRect> rects;
    } cases[] = {
        // x = 10 + 5 + frame * 10; y = 20 + row * 20; the band from 0.8 of the row down.
        {"on row 1 in animate mode",
         kAnimateMode,
         3,
         2,
         6,
         1,
         {{{35, 40}, {75, 60}, kFill}, {{35, 56}, {75, 60}, kBand}}},
        {"another mode shifts by the minimum frame",
         kPlaybackMode,
         3,
         2,
         6,
         1,
         {{{65, 40}, {105, 60}, kFill}, {{65, 56}, {105, 60}, kBand}}},
        {"a row above the box is a strip along its top", kAnimateMode, 0, 2, 6, -3, {{{35, 20}, {75, 24}, kFill}}},
        {"a row below the box is a strip along its bottom", kAnimateMode, 0, 2, 6, 10, {{{35, 116}, {75, 120}, kFill}}},
        {"no length draws nothing", kAnimateMode, 0, 4, 4, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Scene::setMode(c.mode), kSuccess);
        QvGlobals->ctx().get<QvApplicationStateComponent>().minFrame = c.minFrame;
        setRange(c.start, c.end);
        const std::vector<FilledRect> rects = draw(c.row);
        ASSERT_EQ(rects.size(), c.rects.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].min.x, c.rects[i].min.x);
            EXPECT_EQ(rects[i].min.y, c.rects[i].min.y);
            EXPECT_EQ(rects[i].max.x, c.rects[i].max.x);
            EXPECT_EQ(rects[i].max.y, c.rects[i].max.y);
            expectColor(rects[i].color, c.rects[i].color);
        }
        EXPECT_FALSE(state.isHovered);
        EXPECT_FALSE(state.isActivated);
    }
}

TEST_F(NoteBar, IsPressedWhereItIsDrawn) {
    const struct Case {
        const char* name;
        int start, end, row;
        ImVec2 at;
        bool hovered;
        bool pressed;
    } cases[] = {
        {"on its row", 2, 6, 1, {50, 50}, true, true},
        // The bar lies above the box, so the mouse is not over it.
        {"the strip of a row above the box", 2, 6, -3, {50, 22}, false, true},
        {"no length", 4, 4, 1, {45, 50}, false, false},
    };
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRange(c.start, c.end);
        frames.move(static_cast<int>(c.at.x), static_cast<int>(c.at.y));
        draw(c.row);
        EXPECT_EQ(state.isHovered, c.hovered);
        frames.press();
        draw(c.row);
        EXPECT_EQ(state.isActivated, c.pressed);
        frames.release();
        draw(c.row);
        EXPECT_EQ(state.isDeactivated, c.pressed);
        EXPECT_FALSE(state.isActivated);
    }
}

TEST_F(NoteBar, LightsUpUnlessTheLeftButtonDrags) {
    ASSERT_EQ(Scene::setMode(kAnimateMode), kSuccess);
    setRange(2, 6);
    frames.move(50, 50);
    std::vector<FilledRect> rects = draw(1);
    EXPECT_TRUE(state.isHovered);
    ASSERT_EQ(rects.size(), 2u);
    expectColor(rects[0].color, kLit);

    // A scrub that starts beside the note and drags onto it.
    frames.move(50, 100);
    draw(1);
    frames.press();
    draw(1);
    frames.move(50, 50);
    rects = draw(1);
    EXPECT_FALSE(state.isHovered);
    ASSERT_EQ(rects.size(), 2u);
    expectColor(rects[0].color, kFill);
    frames.release();
    draw(1);
}

} // namespace
