// The outliner row: its expand arrow (none for a solver, right or down for a marker with children), the background
// for each selection state and for hover and a held press, and the flags of its hit areas.
#include "ui/widgets/outliner_item.h"

#include "widget_frames.h"

#include "foundation/registry/globals.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/selection.h"
#include "ui/util2d.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// The fixture puts an icon sheet of known cell size into the global context, draws a single row in
// a headless frame and gathers the flags the row returns with the rectangles it added to the draw
// list. The tests build a small hierarchy, draw the row for one of its entities and recognise the
// arrow, icon and background by position, size and colour. Hover and press cases draw once after
// moving the mouse and look at the draw after that.
QV_TEST_START_CORE();

using namespace Quorvel;
using WidgetTest::FilledRect;
using WidgetTest::Frames;

// The row's own colours: hue 203.7037 degrees and saturation 0.54 at a value, by the standard HSV formula, each
// channel truncated.
ImU32 rowBlue(double value) {
    // For the value 0.7058824: f is 0.395, p is 0.3247 and q is 0.5553, which become 82, 141 and
    // 180 in red, green and blue, packed as 0xffb48d52.
    const double h = 203.7037 / 60.0, s = 0.54;
    const double f = h - std::floor(h);
    const double p = value * (1.0 - s), q = value * (1.0 - s * f);
    // Sector 3 (180 to 240 degrees): red p, green q, blue the value.
    const auto pack = [](double x) { return static_cast<ImU32>(x <= 0.0 ? 0 : x >= 1.0 ? 255 : x * 255.0); };
    // Red sits in the lowest byte and alpha in the highest, the order of the ImU32 constants
    // compared with it.
    return pack(p) | pack(q) << 8 | pack(value) << 16 | 0xff000000u;
}

// A stand-in icon sheet of 10 x 10 cells of 10 pixels, so that the icons are drawn and their cells can be read back.
constexpr float kSheet = 100.0f;

class OutlinerRow : public ::testing::Test {
protected:
    // The context is global and may already hold textures from elsewhere, so they are copied first
    // and put back in TearDown.
    void SetUp() override {
        if (const auto* textures = QvGlobals->ctx().find<Util2D::Textures>())
            kept = *textures;
        Util2D::Textures sheet;
        for (Util2D::TextureAtlas& atlas : sheet.atlases) {
            atlas.texture = &atlas;
            atlas.width = atlas.height = kSheet;
            atlas.cellWidth = atlas.cellHeight = 10.0f;
        }
        QvGlobals->ctx().insert_or_assign<Util2D::Textures>(sheet);
        row.setWidth(300.0f);
        frames.frame([] {});
    }
    void TearDown() override {
        // Without earlier textures the entry is erased, so that later tests find the context as it
        // was and not this sheet.
        if (kept)
            QvGlobals->ctx().insert_or_assign<Util2D::Textures>(*kept);
        else
            QvGlobals->ctx().erase<Util2D::Textures>();
        Scene::clear();
    }

    struct Drawn {
        UI::OutlinerItem::ReturnValue flags;
        std::vector<FilledRect> rects;
    };
    Drawn draw(QvEntity entity, bool open = false) {
        Drawn drawn;
        frames.frame([&] {
            ImDrawList* list = row.getDrawList();
            // Marks where the row's vertices begin, so shapes already in the list are not taken
            // for the row's. The rectangles are read inside the frame, while the list still holds
            // them.
            const int before = list->VtxBuffer.Size;
            drawn.flags = row.draw(entity, open);
            drawn.rects = WidgetTest::filledRects(*list, before);
        });
        return drawn;
    }

    // A new entity under the parent in the scene's hierarchy.
    static QvEntity make(QvArchetype kind, const char* name, QvEntity parent) {
        // The check is an EXPECT because gtest's ASSERT macros need a function returning void.
        const QvEntity entity = Scene::create(kind, name);
        EXPECT_EQ(Scene::setParent(entity, parent), kSuccess);
        return entity;
    }

    // The cell, column then row, of the sheet an image rectangle shows.
    static std::pair<int, int> cellOf(const FilledRect& image) {
        // A left edge at 0.4 of the sheet is 0.4 * 100 / 10 = column 4. Rounding matters, as a
        // float just below 4 would be cut to 3. The arrows' row 29 lies past the ten rows of this
        // sheet, with a coordinate of 2.9, and still reads back as 29.
        return {static_cast<int>(std::lround(image.uvMin.x * kSheet / 10.0f)),
                static_cast<int>(std::lround(image.uvMin.y * kSheet / 10.0f))};
    }

    // Level 1: indent 15, then gaps of 3: the arrow from x 18 to 33, the icon 36 to 56, the label 59 to 277 and the
    // visibility area 280 to 300, all 25 high.
    Frames frames;
    // Declared after frames because it is built on the root of frames, and so it is also destroyed
    // first.
    UI::OutlinerItem row{&frames.root, 1};
    std::optional<Util2D::Textures> kept;
};

TEST_F(OutlinerRow, ShowsTheArrowOfEntitiesWithChildren) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity parent = make(kMarker, "parent", solver);
    make(kMarker, "child", parent);
    const QvEntity leaf = make(kMarker, "leaf", solver);
    // Shows that the solver does have children, so its missing arrow is due to its kind.
    ASSERT_GT(Scene::getChildCount(solver), 0u);
    const struct Case {
        const char* name;
        QvEntity entity;
        bool open;
        std::optional<std::pair<int, int>> arrow;
    } cases[] = {
        {"a solver with children", solver, true, std::nullopt},
        {"a closed marker with children", parent, false, std::pair{4, 29}},
        {"an open marker with children", parent, true, std::pair{5, 29}},
        {"a marker without children", leaf, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FilledRect> images;
        // White rectangles ending left of x 59 are the arrow and the icon, and the arrow is drawn
        // first.
        for (const FilledRect& rect : draw(c.entity, c.open).rects)
            if (rect.color == 0xffffffffu && rect.max.x < 59.0f) // the name's glyphs start at the label
                images.push_back(rect);
        ASSERT_EQ(images.size(), c.arrow ? 2u : 1u) << "the arrow, then the kind's icon";
        if (c.arrow) {
            EXPECT_EQ(cellOf(images[0]), *c.arrow);
            EXPECT_FLOAT_EQ(images[0].min.x, 18.0f);
        }
        // The icon starts at 36 with or without an arrow, so the labels of one level stay aligned.
        EXPECT_FLOAT_EQ(images.back().min.x, 36.0f);
    }
}

TEST_F(OutlinerRow, BackgroundFollowsSelectionHoverAndPress) {
    const QvEntity solver = Scene::create(kSolver, "solver");
    const QvEntity parent = make(kMarker, "parent", solver);
    const QvEntity child = make(kMarker, "child", parent);
    const QvEntity other = make(kMarker, "other", solver);
    // Selecting the child also gives its parent a state of its own, which one of the cases below
    // needs.
    ASSERT_EQ(Scene::select(child), kSuccess);
    ASSERT_EQ(Scene::getSelectionState(parent), QvSelectionState::kActiveChild);
    // A mouse at (-1, -1) is off the row. The pressed colour, 69, 118 and 150 in red, green and
    // blue, is the row's hue again at the value 150 / 255.
    const struct Case {
        const char* name;
        QvEntity entity;
        ImVec2 mouse;
        bool press;
        std::optional<ImU32> background;
    } cases[] = {
        {"selected as lead", child, {-1, -1}, false, rowBlue(0.4705882)},
        {"an unselected row under the mouse", other, {150, 12}, false, rowBlue(0.7058824)},
        {"a selected row pressed on its label", child, {150, 12}, true, 0xff967645u},
        {"the parent of the selection", parent, {-1, -1}, false, rowBlue(0.1764706)},
        {"an unselected row", other, {-1, -1}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames.move(static_cast<int>(c.mouse.x), static_cast<int>(c.mouse.y));
        // Lets the row see the mouse before the button goes down; the draw that is checked comes
        // next.
        draw(c.entity);
        if (c.press)
            frames.press();
        const Drawn drawn = draw(c.entity);
        std::optional<ImU32> background;
        // Only the background spans the full width from 0 to 300. If no rectangle does, the
        // optional stays empty, which is the expectation for a plain unselected row.
        for (const FilledRect& rect : drawn.rects)
            if (rect.min.x == 0.0f && rect.max.x == 300.0f)
                background = rect.color;
        ASSERT_EQ(background.has_value(), c.background.has_value());
        if (background) {
            EXPECT_TRUE(WidgetTest::nearColor(*background, *c.background))
                << std::hex << *background << " against " << *c.background;
        }
        if (c.press) {
            // The release needs a frame of its own, or the next case would start with the button
            // held.
            frames.release();
            draw(c.entity);
        }
    }
}

TEST_F(OutlinerRow, ReportsItsHitAreas) {
    const QvEntity parent = Scene::create(kMarker, "parent");
    make(kMarker, "child", parent);
    using Flags = UI::OutlinerItem::ReturnValue;
    // The points fall into the areas given at the fixture: 25 in the arrow, 150 in the label and
    // 290 in the visibility area. The entity has a child, so there is an arrow to hit.
    const struct Case {
        const char* name;
        ImVec2 at;
        MouseInput::Button button;
        Flags pressed;
    } cases[] = {
        {"the label", {150, 12}, MouseInput::LeftButton, {true, true, false, false, false}},
        {"the arrow", {25, 12}, MouseInput::LeftButton, {true, false, false, true, false}},
        {"the visibility area", {290, 12}, MouseInput::LeftButton, {true, false, false, false, true}},
        {"the middle button", {150, 12}, MouseInput::MiddleButton, {true, false, true, false, false}},
        {"outside the row", {150, 100}, MouseInput::LeftButton, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames.move(static_cast<int>(c.at.x), static_cast<int>(c.at.y));
        draw(parent);
        frames.press(c.button);
        const Flags flags = draw(parent).flags;
        EXPECT_EQ(flags.hovered, c.pressed.hovered);
        EXPECT_EQ(flags.select, c.pressed.select);
        EXPECT_EQ(flags.dragged, c.pressed.dragged);
        EXPECT_EQ(flags.toggleLevel, c.pressed.toggleLevel);
        EXPECT_EQ(flags.toggleVisibility, c.pressed.toggleVisibility);
        // A second frame with the button still down: selecting and dragging are reported once for
        // each press, so a caller may act on the flags directly.
        const Flags held = draw(parent).flags;
        EXPECT_FALSE(held.dragged) << "in the frame of the press only";
        EXPECT_FALSE(held.select);
        frames.release(c.button);
        draw(parent);
    }
}

} // namespace
